/*
 * Presents five steps of help in a small window that deletes itself when closed. The step number,
 * its caption and the text change together in setStep, which the home button, the arrows and
 * outside callers all go through. The arrows stop at steps 1 and 5. Their tooltips are not updated
 * by setStep: the event filter works them out when the mouse reaches an arrow.
 */
#include "frmAssist.h"
#include "ui_frmAssist.h"

#include <QCloseEvent>
#include <QStyle>

namespace
{

QString spaces(int n)
{
    return QString(n, QLatin1Char(' '));
}

} // namespace

frmAssist::frmAssist() : QWidget(nullptr), ui(std::make_unique<Ui::frmAssist>())
{
    ui->setupUi(this);
    // CustomizeWindowHint turns off the default title bar buttons, leaving just the title and the
    // close button asked for here.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The object must therefore be created with new, and a pointer to it is no longer valid once
    // the window has closed. The closed() signal is the moment to drop it.
    setAttribute(Qt::WA_DeleteOnClose);
    // An assistant left open does not keep the application running after its last main window
    // closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(size());

    ui->picHome->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    ui->btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    ui->bntNext->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    ui->picFermer->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));

    // White bold on grey for the step caption and number.
    QFont stepFont = font();
    stepFont.setBold(true);
    stepFont.setPixelSize(13); // 9.75 points at 96 dots per inch
    for (QLabel *label : {ui->lblMotEtape, ui->lblEtape}) {
        label->setFont(stepFont);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, QColor(128, 128, 128));
        p.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(p);
    }

    // A read-only box on the button face colour; the runs of spaces in the texts break the lines.
    QPalette boxPalette = ui->txtAssistant->palette();
    // Base is the role a text box fills its background with.
    boxPalette.setColor(QPalette::Base, boxPalette.color(QPalette::Button));
    ui->txtAssistant->setPalette(boxPalette);
    QTextOption option = ui->txtAssistant->document()->defaultTextOption();
    // Adds the flag to those already set. The option is a copy, so it has no effect until it is
    // given back to the document.
    option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    ui->txtAssistant->document()->setDefaultTextOption(option);

    connect(ui->picHome, &QToolButton::clicked, this, [this] { setStep(1); });
    connect(ui->btnBack, &QToolButton::clicked, this, &frmAssist::back);
    connect(ui->bntNext, &QToolButton::clicked, this, &frmAssist::next);
    connect(ui->picFermer, &QToolButton::clicked, this, &QWidget::close);
    // Needed for the tooltips: the arrows receive their own hover events, and this window sees
    // them only through the filter.
    ui->btnBack->installEventFilter(this);
    ui->bntNext->installEventFilter(this);

    // Replaces the initial 0 of m_step and fills the caption and text, so the controls must exist
    // by now.
    setStep(1);
}

frmAssist::~frmAssist() = default;

// The lengths of the space runs are part of the layout: they suit the box's fixed width and font,
// and need adjusting if either changes.
QString frmAssist::stepText(int step)
{
    switch (step) {
    case 1:
        return QStringLiteral("Pour commencer, cliquez sur le bouton Rechercher puis choisissez le lecteur "
                              "(Disque dur, CD...) et le dossier de recherche.") +
               spaces(30) +
               QStringLiteral("Décochez [Inclure les sous dossiers] pour rechercher uniquement dans le "
                              "dossier spécifié.") +
               spaces(27) + QStringLiteral("Cliquez sur [Rechercher] pour lancer la recherche.");
    case 2:
        return QStringLiteral("Cliquez sur un fichier pour obtenir des informations et éventuellement les "
                              "modifier en cliquant sur [Mettre à jour].") +
               spaces(3) + QStringLiteral("Cliquez sur -> pour passer à l'étape 3");
    case 3:
        return QStringLiteral(
            "Une fois la liste des MP3 préparée, cliquez sur [Base de données] pour afficher "
            "la liste des titres déjà enregistrés puis cliquez sur [Ajouter tout] pour "
            "remplir automatiquement la base avec les fichiers trouvés");
    case 4:
        return QStringLiteral("Vous pouvez maintenant effacer les lignes inutiles ou en modifier d'autres en "
                              "cliquant sur les boutons appropriés.") +
               spaces(3) + QStringLiteral("Cliquez sur -> pour passer à l'étape 5");
    case 5:
        return QStringLiteral("Enregistrement :") + spaces(21) +
               QStringLiteral("La base de données est automatiquement enregistrée à chaque ajout ou "
                              "modification, vous pouvez aussi l'exporter au format Access ou Excel en "
                              "sélectionnant [Exporter] dans le menu [Fichier].");
    default:
        return QString();
    }
}

void frmAssist::setStep(int step)
{
    m_step = step;
    ui->lblEtape->setText(QString::number(step));
    // Without this test, a number outside the range would blank the box, as stepText returns an
    // empty text for it. After step 3, setStep(7) shows 7 above the text of step 3.
    if (step >= 1 && step <= 5)
        ui->txtAssistant->setPlainText(stepText(step));
}

// From step 4 this goes to 5; at 5 a click does nothing, and the button stays enabled.
void frmAssist::next()
{
    if (m_step != 5)
        setStep(m_step + 1);
}

// The mirror of next: step 2 goes to 1, and at 1 a click does nothing.
void frmAssist::back()
{
    if (m_step != 1)
        setStep(m_step - 1);
}

// Names the step a click would lead to: at step 3 it announces step 4.
QString frmAssist::nextToolTip() const
{
    if (m_step >= 5)
        return QStringLiteral("Vous êtes déjà à la dernière étape");
    return QStringLiteral("Passe à l'étape ") + QString::number(m_step + 1);
}

// At step 3 it announces step 2; at the first step it says there is nothing before.
QString frmAssist::backToolTip() const
{
    if (m_step <= 1)
        return QStringLiteral("Vous êtes déjà à la première étape");
    return QStringLiteral("Revient à l'étape ") + QString::number(m_step - 1);
}

// The filter runs before the button handles the event, so on a ToolTip event the text is renewed
// just before it is shown. This also covers a step changed by another window while the mouse rests
// on an arrow. The event is then passed on.
bool frmAssist::eventFilter(QObject *watched, QEvent *event)
{
    // The arrows' hover help follows the step the mouse finds them at.
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter || type == QEvent::MouseMove || type == QEvent::HoverMove ||
        type == QEvent::ToolTip) {
        if (watched == ui->bntNext)
            ui->bntNext->setToolTip(nextToolTip());
        else if (watched == ui->btnBack)
            ui->btnBack->setToolTip(backToolTip());
    }
    return QWidget::eventFilter(watched, event);
}

// The signal goes out first, while the window is still whole; receivers connected directly run
// before the deletion that follows closing.
void frmAssist::closeEvent(QCloseEvent *event)
{
    // From here on a step set by another window goes to a new assistant.
    emit closed();
    QWidget::closeEvent(event);
}
