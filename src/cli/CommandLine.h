#pragma once
// The options and arguments of one trakola-cli command, read by QCommandLineParser: options are
// long (--name, --name=VALUE or --name VALUE; one dash works too), may come before or after the
// other arguments, and "--" ends them. "-h" / "--help" prints the command's usage on standard
// output. A usage error is said in French on standard error, followed by the usage.
//
//     CommandLine line(usage);
//     line.addFlag("json");
//     line.addValueOption("catalogue");
//     if (const std::optional<int> end = line.parse(args, out))
//         return *end;

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

class StdoutWriter;

class CommandLine
{
public:
    // usage: the command's French usage text, every line ending with "\n".
    explicit CommandLine(const QString &usage);

    void addFlag(const QString &name);
    void addValueOption(const QString &name);

    // Reads the arguments that follow the command name. Nothing when the command goes on; the exit
    // code when it ends here: 0 after the help, 2 after a usage error (both already printed).
    std::optional<int> parse(const QStringList &args, StdoutWriter &out);

    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    QString value(const QString &name) const { return m_parser.value(name); } // the last one given
    QString value(const QString &name, const QString &otherwise) const
    {
        return m_parser.isSet(name) ? m_parser.value(name) : otherwise;
    }
    QStringList values(const QString &name) const { return m_parser.values(name); }
    QStringList positional() const { return m_parser.positionalArguments(); }

    // Prints message (unless empty) and the usage on standard error; returns 2, the exit code.
    int usageError(const QString &message = QString()) const;

private:
    QString errorMessage(const QStringList &args) const;

    QCommandLineParser m_parser;
    QString m_usage;
    QStringList m_flags;
    QStringList m_valueOptions;
};
