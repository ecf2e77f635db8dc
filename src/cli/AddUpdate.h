#pragma once
// add --update: the folder's files already in the catalogue are read again only when they changed
// (CatalogueUpdater), in one transaction; prints the summary and returns the exit code.

#include "CatalogueAdder.h"

class CatalogueStore;
class StdoutWriter;
struct AddOptions;

int addUpdate(CatalogueStore &store, const AddOptions &options, int count,
              const CatalogueAdder::PathAt &pathAt, int skippedFolders, bool completeReading,
              StdoutWriter &out);
