#pragma once
// Qt's own texts (the buttons of standard dialogs, the folder and file dialogs, the context menu of
// text boxes, the print preview) in French, like the rest of the program, from the translations
// the system has for Qt. Where they are missing Qt keeps its English words, without a message.

class QCoreApplication;

namespace QtTranslations
{

// Installs the French translations on the application; false when the system has none.
bool installFrench(QCoreApplication &app);

} // namespace QtTranslations
