#pragma once
// The kit's core (namespace TarskGameKit): general-purpose pieces the game and the kit's
// services build on.
//
//   Option.h                   Option<T>, Some<T>, None<T>, the marker None<>
//   AnyValue.h                 a value of any type, for the untyped Equals of options
//   ValueText.h                the text of a value ("True", member names, "<null>")
//   References.h               what an object reference is, and when one is missing
//   Subject.h                  Subject<T>, Observer<T>, ISubject<T>: synchronous streams
//                              with replay
//   SingletonBehaviour.h       one reachable instance of a scene component
//   SingletonAsset.h           one data asset, loaded from the resources on first use
//   GameKitCore.h              the app-launch counter ("APP_LAUNCHES")
//   ListExtensions.h           Filter, Map, First, Get, IsNullOrEmpty... on std::vector
//   ArrayExtensions.h          the same on std::array, with ForEach and ToList
//   CollectionQueries.h        what those two share
//   BooleanExtensions.h        If, IfNot, IfOrElse, IfNotOrElse
//   ObjectExtensions.h         NotNull, NotNullOrElse, Null, NullOrElse
//   OptionEnumerableExtensions.h  FirstOrNone, LastOrNone, SelectOptional on any range
//   SelectOptionalView.h       the lazy view behind SelectOptional
//   OptionDictionaryExtensions.h  TryGetValue on maps
//   OptionObjectExtensions.h   When, NoneIfNull
//   VectorExt.h                VectorExt::With on glm::vec3
//   UIExtensions.h             GetLargerSortOrderInScene: the top canvas order, at least 0
//   LazyData.h                 LazyData<T>: loading, failed, present or empty snapshots
//   TaskExtensions.h           Catch, CatchToNull on platform::Task
//   CoreComponents.h           RegisterCoreComponents for the content registry
//
// Extensions are free functions taking the object first. Each group is an inline namespace,
// so both TarskGameKit::First(list) and TarskGameKit::ListExtensions::First(list) work.

#include "kit/core/AnyValue.h"
#include "kit/core/ArrayExtensions.h"
#include "kit/core/BooleanExtensions.h"
#include "kit/core/CoreComponents.h"
#include "kit/core/GameKitCore.h"
#include "kit/core/LazyData.h"
#include "kit/core/ListExtensions.h"
#include "kit/core/ObjectExtensions.h"
#include "kit/core/Option.h"
#include "kit/core/OptionDictionaryExtensions.h"
#include "kit/core/OptionEnumerableExtensions.h"
#include "kit/core/OptionObjectExtensions.h"
#include "kit/core/References.h"
#include "kit/core/SingletonAsset.h"
#include "kit/core/SingletonBehaviour.h"
#include "kit/core/Subject.h"
#include "kit/core/TaskExtensions.h"
#include "kit/core/UIExtensions.h"
#include "kit/core/ValueText.h"
#include "kit/core/VectorExt.h"
