#include "CommandLine.h"

#include "StdoutWriter.h"

#include <QTextStream>

#include <cstdio>

namespace
{

// The option name of an argument: "--archive=CD" and "-archive" give "archive".
QString optionName(const QString &argument)
{
    const qsizetype dashes = argument.startsWith(QLatin1String("--")) ? 2 : 1;
    return argument.mid(dashes).section(QLatin1Char('='), 0, 0);
}

// The arguments before "--" that are options.
QStringList optionArguments(const QStringList &args)
{
    QStringList options;
    for (const QString &a : args) {
        if (a == QLatin1String("--"))
            break;
        if (a.size() > 1 && a.startsWith(QLatin1Char('-')))
            options.append(a);
    }
    return options;
}

} // namespace

CommandLine::CommandLine(const QString &usage) : m_usage(usage)
{
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_flags = QStringList{QStringLiteral("h"), QStringLiteral("help")};
    m_parser.addOption(QCommandLineOption(m_flags));
}

void CommandLine::addFlag(const QString &name)
{
    m_parser.addOption(QCommandLineOption(name));
    m_flags.append(name);
}

void CommandLine::addValueOption(const QString &name)
{
    m_parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("valeur")));
    m_valueOptions.append(name);
}

std::optional<int> CommandLine::parse(const QStringList &args, StdoutWriter &out)
{
    // The parser skips its first argument, the program's name.
    if (!m_parser.parse(QStringList{QStringLiteral("trakola-cli")} + args))
        return usageError(errorMessage(args));
    if (m_parser.isSet(QStringLiteral("help"))) {
        out.appendText(m_usage);
        return 0;
    }
    return std::nullopt;
}

int CommandLine::usageError(const QString &message) const
{
    QTextStream err(stderr);
    if (!message.isEmpty())
        err << message << "\n";
    err << m_usage;
    return 2;
}

// The parser's complaint in French. It has three: unknown options; a value option that ends the
// arguments (an option's value is the next argument, whatever it is, so only the last argument can
// lack its value); "--flag=value" for an option that takes none.
QString CommandLine::errorMessage(const QStringList &args) const
{
    const QStringList options = optionArguments(args);
    const QStringList unknown = m_parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        for (const QString &a : options)
            if (optionName(a) == unknown.first())
                return QStringLiteral("Option inconnue : ") + a.section(QLatin1Char('='), 0, 0);
        return QStringLiteral("Option inconnue : --") + unknown.first();
    }
    if (!options.isEmpty() && options.last() == args.last() && !args.last().contains(QLatin1Char('=')) &&
        m_valueOptions.contains(optionName(args.last())))
        return QStringLiteral("Valeur manquante après ") + args.last();
    for (const QString &a : options)
        if (a.contains(QLatin1Char('=')) && m_flags.contains(optionName(a)))
            return QStringLiteral("L'option %1 ne prend pas de valeur")
                .arg(a.section(QLatin1Char('='), 0, 0));
    return m_parser.errorText();
}
