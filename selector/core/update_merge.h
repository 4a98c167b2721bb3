#pragma once

// Folding a catalogue update, update.txt, into the catalogue. The update
// file lists every strip on offer from now on, in the catalogue file's format.

#include <vector>

#include "common/comics_files.h"
#include "selector/core/box_host.h"
#include "selector/core/catalogue.h"

namespace pikora {

using comics::kCatalogueUpdate;

// Makes |*entries| hold exactly the names of |update|:
// - a name both hold keeps its place and selected flag in |*entries| and
//   takes the HTML line of its last occurrence in |update|;
// - a name new to |*entries| is appended, in |update| order, with the HTML
//   line of its last occurrence and the flag of its first;
// - a name missing from |update| is removed.
// Names are equal when their bytes are. Runs in time linear in both sizes.
void MergeUpdate(std::vector<CatalogueEntry>* entries, const std::vector<CatalogueEntry>& update);

// When update.txt exists in the current directory: merges it into
// |*catalogue|, deletes it and tells the user in boxes. An update file with
// no entry at all is refused: the catalogue and the file stay as they are,
// and a box says why. Without update.txt nothing happens.
void MergeUpdateFile(Catalogue* catalogue, BoxHost& boxes);

}  // namespace pikora
