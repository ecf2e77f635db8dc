/*
 * Shows a frameless, fixed-size dialog over a picture drawn once, with two labels acting as links.
 * The constructor sets fonts and colours, then makes the dialog the event filter of both links.
 * From there eventFilter handles hovering and clicks: highlight recolours the pair, and webUrl or
 * mailUrl builds the address from the captions when a link is clicked. Mouse moves that reach the
 * dialog itself put both links back to their resting colour.
 */
#include "frmAbout.h"
#include "ui_frmAbout.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrlQuery>

namespace
{

const QColor LinkColour(128, 128, 255);
const QColor HoverColour(192, 0, 192);
const QColor LightGrey(224, 224, 224);

// Works on a copy of the label's palette, so the other colour roles stay as they were.
void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// Sizes in pixels: 9.75 points and 14.25 points at 96 dots per inch, whatever the screen.
constexpr int SmallPixels = 13;
constexpr int VersionPixels = 19;

// Keeps the family of base; the pixel size replaces whatever size base had.
QFont sansSerif(const QFont &base, bool bold, bool underline)
{
    QFont f = base;
    f.setPixelSize(SmallPixels);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

// The window's background picture: a deep blue gradient under the program's name.
QPixmap backgroundPicture(const QSize &size, const QFont &base)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0.0, QColor(10, 20, 70));
    gradient.setColorAt(0.55, QColor(25, 45, 120));
    gradient.setColorAt(1.0, QColor(5, 10, 40));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QPen(QColor(90, 110, 200), 1));
    // A one-pixel outline covers one pixel more than the rectangle's width and height. Without the
    // -1, the right and bottom edges would fall outside the picture.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.drawLine(40, 104, size.width() - 40, 104);

    QFont title = base;
    title.setPixelSize(52);
    title.setBold(true);
    title.setItalic(true);
    painter.setFont(title);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(QRect(0, 24, size.width(), 70), Qt::AlignCenter, QStringLiteral("Trakola"));
    return picture;
}

} // namespace

frmAbout::frmAbout(QWidget *parent, const QString &dataFolder)
    : QDialog(parent), ui(std::make_unique<Ui::frmAbout>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The size set by the form is final, so the picture made below fits for the dialog's whole
    // life.
    setFixedSize(size());
    // Without tracking, moves arrive only while a button is held, and a link would keep its hover
    // colour after the mouse moved off it.
    setMouseTracking(true);

    QFont version(QStringLiteral("Arial Black"));
    version.setPixelSize(VersionPixels);
    version.setWeight(QFont::Black);
    ui->lblVersion->setFont(version);
    setTextColour(ui->lblVersion, Qt::white);

    for (QLabel *label : {ui->lblDat, ui->Label1, ui->lblDossier}) {
        label->setFont(sansSerif(font(), false, false));
        setTextColour(label, LightGrey);
    }
    ui->Label2->setFont(sansSerif(font(), true, true));
    ui->lblMail->setFont(sansSerif(font(), false, true));
    for (QLabel *link : {ui->Label2, ui->lblMail}) {
        setTextColour(link, LinkColour);
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }
    // The labels are transparent over the picture; mouse moves over them reach the labels themselves.
    for (QLabel *label : findChildren<QLabel *>())
        label->setAutoFillBackground(false);

    // Must follow the font settings above: the path is shortened by measuring it in the label's
    // font.
    showDataFolder(dataFolder);

    m_background = backgroundPicture(size(), font());
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);

    // Centres on the parent's screen, not on the parent itself. On a 1920 x 1080 screen at (0, 0),
    // a 400 x 300 dialog goes to (959 - 199, 539 - 149) = (760, 390).
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

frmAbout::~frmAbout() = default;

// The scheme is added here, so the caption must not carry one.
QUrl frmAbout::webUrl() const
{
    return QUrl(QStringLiteral("https://") + ui->Label2->text());
}

QUrl frmAbout::mailUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(ui->lblMail->text());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Trakola ") + ui->lblVersion->text());
    url.setQuery(query);
    return url;
}

// Only the path is shortened, since it has a line to itself after the heading. An empty folder
// leaves the label as the form set it.
void frmAbout::showDataFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // A long path keeps its start and its end; the whole path is in the tooltip.
    const QString shown = ui->lblDossier->fontMetrics().elidedText(
        QDir::toNativeSeparators(folder), Qt::ElideMiddle, ui->lblDossier->width() - 10);
    ui->lblDossier->setText(QStringLiteral("Dossier des données :\n") + shown);
    ui->lblDossier->setToolTip(folder);
}

void frmAbout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void frmAbout::mouseMoveEvent(QMouseEvent *event)
{
    highlight(nullptr);
    QDialog::mouseMoveEvent(event);
}

// Returning true stops an event here; the others go on to the label.
bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    QLabel *link = watched == ui->Label2 ? ui->Label2 : watched == ui->lblMail ? ui->lblMail : nullptr;
    if (link) {
        switch (event->type()) {
        case QEvent::Enter:
            highlight(link);
            break;
        case QEvent::MouseMove:
            highlight(link);
            return true; // not passed on to the background, which would switch the colour back
        case QEvent::MouseButtonRelease:
            // The label where the button went down also gets the release, even outside its bounds.
            // Testing the position lets the user cancel a click by dragging off the link.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
                link->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                // Opening is left to the desktop; a failure is not reported.
                QDesktopServices::openUrl(link == ui->Label2 ? webUrl() : mailUrl());
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Sets both links each time, so at most one has the hover colour; null gives it to neither.
void frmAbout::highlight(QLabel *hovered)
{
    setTextColour(ui->Label2, hovered == ui->Label2 ? HoverColour : LinkColour);
    setTextColour(ui->lblMail, hovered == ui->lblMail ? HoverColour : LinkColour);
}
