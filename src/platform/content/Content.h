#pragma once
// platform/content: authored content and stored progress.
//
//   ContentResources.h   the content folder as Resources: templates, data assets, scene files
//   SceneList.h          the build's scenes by index and the engine's scene loader
//   ObjectReader.h       object trees of one file, read in two passes (values, references)
//   FieldReader.h        JSON -> fields (FieldVisitor), and the reference syntax
//   FieldWriter.h        fields -> JSON (FieldVisitor)
//   ContentWriter.h      object trees and data assets -> JSON
//   ContentError.h       the one-line "file: /json/path: problem" error
//   Json.h               reading JSON files, pointers, the saved text layout
//   AtomicFile.h         temp file + flush + rename
//   Preferences.h        32-bit integers by key in one JSON file
//   Resources.h          resources by path (in memory; the base of ContentResources)
//   ComponentRegistry.h  component and data asset types by registered name
//
// docs/content.md describes the file format.

#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/content/Resources.h"
#include "platform/engine/SceneList.h"
