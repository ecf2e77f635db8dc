#pragma once
// The commands of trakola-cli. Each takes the arguments after its name and returns the exit code.

#include <QStringList>

int cmdInfo(const QStringList &args);   // info [--json] FILE...
int cmdScan(const QStringList &args);   // scan [--no-recursive] [--folders] DIR
int cmdAdd(const QStringList &args);    // add [--catalogue FILE] [--archive NAME] ... DIR
int cmdList(const QStringList &args);   // list [--catalogue FILE] [--sort FIELD] [--json]
int cmdSearch(const QStringList &args); // search [--catalogue FILE] FIELD TEXT [--json]
