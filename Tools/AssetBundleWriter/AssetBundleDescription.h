// The description file of the "asset-bundle-writer" tool: one directive per line, '#' starts a comment.
//   name <bundle name>                          the bundle's name (required)
//   file <internal file name>                   the serialized file's name in the archive ("CAB-<name>")
//   compression none|lz4|lzma                   the archive's blocks (lz4: in chunks, lzma: streamed)
//   explicit                                    explicit data layout: stored paths and load order used as they are
//   offset <bytes>                              the archive starts at this byte of the output (filler before it),
//                                               as games pack bundles inside larger files
//   dependency <bundle name>                    a bundle whose assets this one references (repeatable)
//   script <container path> <class> [namespace] a script asset, preloaded alone
//   resource <file name> <path on disk>         a file packed with its bytes unchanged (a path relative to the
//                                               description's folder)
//   main <container path>                       the main asset: one of the paths given by "script"
//   manifest-entry <bundle name> <hash> [<dependency bundle name>...]
//                                               a bundle listed by the bundle's AssetBundleManifest (an asset at
//                                               "assetbundlemanifest", written when any entry is given): its
//                                               index is its order among the entries, its content hash 32
//                                               hexadecimal digits, its direct dependencies other entries' names
#pragma once

#include "Runtime/Strings/CoreString.h"

// Writes the archive the description text asks for at archivePath. False with the reason in error (with the
// line number) when the text is malformed, a file cannot be read or the archive cannot be written.
bool WriteAssetBundleFromDescription(const CoreString& text, const CoreString& baseFolder,
                                     const CoreString& archivePath, CoreString& error);
