#pragma once
// The kit's services (namespace TarskGameKit): start-up of the outside services, the offline
// watcher, the kit's settings and module registry. No game code calls them.
//
//   FirebaseClient.h        what the kit asks of the Firebase client (TarskGameKit::Firebase)
//   MessagingClient.h       ... of its push-messaging client
//   FacebookClient.h        ... of the Facebook client
//   LocalClients.h          the clients the game ships with: nothing outside is reached
//   LocalEventLog.h         their JSON-lines event log in the user's data folder
//   FirebaseKit.h           Firebase::FirebaseKit: the dependency check and the default app
//   MessagingKit.h          Firebase::MessagingKit: logs token and message events
//   FacebookKit.h           FacebookKit: initialisation, app activation, time frozen while covered
//   CrashlyticsExample.h    Examples::CrashlyticsExample: a button that raises a test exception
//   OfflineKit.h            Offline::OfflineKit: the popup shown while offline
//   OfflineController.h     Offline::OfflineController: lifts the popup's canvas above the rest
//   TarskGameKitSettings.h  the kit's settings asset (its version)
//   Module.h                the kit's modules
//   ModuleHelper.h          their names, folders, and which are installed
//   ServiceComponents.h     RegisterServiceComponents for the content registry
