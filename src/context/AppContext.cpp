/*
 * Ties one run's shared objects to a program folder and creates the assistant window on first
 * demand, reusing it until it closes.
 */
#include "AppContext.h"

#include "PrPlan.h"
#include "frmAssist.h"

#include <QDir>

// The path given to m_recent is built from m_folder, so m_folder must stay declared before it.
AppContext::AppContext(const QString &programFolder)
    : m_folder(programFolder), m_recent(programFile(QStringLiteral("RecPath.opt")))
{
    m_data.setConnectionString(programFile(QStringLiteral("Trakola.mdb")));
}

AppContext::~AppContext()
{
    // A QPointer does not own its window, hence the explicit delete; a null one is harmless.
    delete m_assistant.data();
    m_data.close();
}

QString AppContext::programFile(const QString &name) const
{
    // An absolute name comes back unchanged, without the folder.
    return QDir(m_folder).filePath(name);
}

frmAssist &AppContext::assistant()
{
    if (!m_assistant) {
        m_assistant = new frmAssist;
        // A closed assistant is on its way out: a step set from now on goes to a new one.
        QObject::connect(m_assistant.data(), &frmAssist::closed, m_assistant.data(),
                         [this] { m_assistant.clear(); });
    }
    return *m_assistant;
}

frmAssist *AppContext::existingAssistant() const
{
    return m_assistant.data();
}

void AppContext::setAssistantStep(int step)
{
    assistant().setStep(step);
}

frmAssist &AppContext::showAssistant()
{
    frmAssist &a = assistant();
    MettrePremierPlan(&a, true);
    a.show();
    a.raise();
    return a;
}

void AppContext::closeAssistant()
{
    // Tests the pointer directly, since assistant() would create a window just to close it.
    if (m_assistant)
        m_assistant->close();
}
