#pragma once
// The commands of trakola-cli. Each takes the arguments after its name, prints through the one
// standard output writer and returns the exit code.

#include "ExactResult.h"

#include <QStringList>

class StdoutWriter;

// The whole-file analysis of info --exact (analyseExactly, through TagLib). trakola-cli runs info
// without one and hands info --exact over to trakola-cli-catalogue, which passes analyseExactly.
using ExactReader = ExactAnalysis (*)(const QString &path, std::optional<bool> hasId3v1);

int cmdInfo(const QStringList &args, StdoutWriter &out,
            ExactReader exactReader);                      // info [--json] [--exact] FILE...
int cmdScan(const QStringList &args, StdoutWriter &out);   // scan [--no-recursive] [--folders] DIR
int cmdAdd(const QStringList &args, StdoutWriter &out);    // add [--catalogue FILE] [--archive NAME] ... DIR
int cmdList(const QStringList &args, StdoutWriter &out);   // list [--catalogue FILE] [--sort FIELD] [--json]
int cmdSearch(const QStringList &args, StdoutWriter &out); // search [--catalogue FILE] FIELD TEXT [--json]
int cmdTag(const QStringList &args, StdoutWriter &out); // tag [--title T] ... [--track N] [--v1-only] FILE...
int cmdPrune(const QStringList &args,
             StdoutWriter &out); // prune [--catalogue FILE] [--archive NAME [--offline]] [--dry-run]
int cmdDuplicates(const QStringList &args,
                  StdoutWriter &out); // duplicates [--catalogue FILE] [--by audio|tags] [--json]
int cmdArchives(const QStringList &args, StdoutWriter &out); // archives [--catalogue FILE] [--json]
int cmdAttrib(const QStringList &args, StdoutWriter &out);   // attrib [+r|-r] ... [--json] FILE...
int cmdPrint(const QStringList &args,
             StdoutWriter &out); // print --pdf FILE [--catalogue FILE] [--sort FIELD] [--title T]
int cmdExport(const QStringList &args,
              StdoutWriter &out); // export --xlsx FILE | --copy FILE [--catalogue FILE] [--sort FIELD]
