#pragma once
// The print command proper, run by trakola-cli-print (see cmd_print.cpp).

#include <QStringList>

class StdoutWriter;

int printCatalogue(const QStringList &args,
                   StdoutWriter &out); // --pdf FILE [--catalogue F] [--sort C] [--title T]
