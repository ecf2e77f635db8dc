/*
 * Lets the user edit the printed column widths and the title, save the widths and open the
 * preview. The constructor fills the boxes from the options file; from then on the boxes hold the
 * working state, and both apply() and report() read them through widthTexts(). Applying writes the
 * file and announces the widths by signal, whereas previewing builds a report from the present
 * texts without saving anything. Entries count from 1 in ColumnTable, but from 0 in m_boxes and
 * the text lists.
 */
#include "frmColonnes.h"
#include "ui_frmColonnes.h"

#include "ColumnTable.h"
#include "DataR1.h"
#include "DigitsValidator.h"
#include "Messages.h"
#include "OptionsFile.h"
#include "PrintLayout.h"
#include "PrintPreview.h"

#include <QKeyEvent>

#include <algorithm>
#include <utility>

// Outside any namespace, because Q_INIT_RESOURCE declares a function that must be found in the
// global one.
static void initDialogPictures()
{
    Q_INIT_RESOURCE(printing_gui_pictures);
}

namespace
{
constexpr int WidthDigits = 4;
constexpr int LabelPixels = 13; // MS Sans Serif 9.75 points at 96 dpi
constexpr int SmallestLabelPixels = 9;

// One font for the labels of the frame: the design size, or a little smaller where a caption would
// not fit its label otherwise ("Commentaire :" in a font wider than the design's).
void fitLabels(const QList<QLabel *> &labels)
{
    if (labels.isEmpty())
        return;
    QFont font = labels.first()->font();
    // Tries 13 pixels down to 9 and stops at the first size where every caption fits. If none
    // does, the font is left at 9.
    for (int pixels = LabelPixels; pixels >= SmallestLabelPixels; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        const bool fits = std::all_of(labels.begin(), labels.end(), [&](const QLabel *label) {
            return metrics.horizontalAdvance(label->text()) <= label->width();
        });
        if (fits)
            break;
    }
    for (QLabel *label : labels)
        label->setFont(font);
}
} // namespace

frmColonnes::frmColonnes(RecordSet &records, const QString &optionsFile, std::function<void()> closeAssistant,
                         QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::frmColonnes>()), m_records(records), m_optionsFile(optionsFile),
      m_closeAssistant(std::move(closeAssistant))
{
    // Before setupUi(), so that pictures from this resource are registered when the form is built.
    initDialogPictures();
    ui->setupUi(this);
    setFixedSize(size());

    for (int entry = 1; entry <= ColumnTable::Count; ++entry) {
        QLineEdit *box = findChild<QLineEdit *>(ColumnTable::widthBox(entry));
        Q_ASSERT(box);
        DigitsValidator::install(box, WidthDigits);
        m_boxes[size_t(entry - 1)] = box;
    }
    fitLabels(ui->Frame1->findChildren<QLabel *>());
    QPalette grey = ui->Line1->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    ui->Line1->setPalette(grey);
    ui->Line2->setPalette(grey);

    connect(ui->btnOK, &QAbstractButton::clicked, this, &frmColonnes::applyAndClose);
    connect(ui->btnAppliq, &QAbstractButton::clicked, this, &frmColonnes::apply);
    connect(ui->btnApercu, &QAbstractButton::clicked, this, &frmColonnes::showPreview);
    connect(ui->btnDefaut, &QAbstractButton::clicked, this, &frmColonnes::restoreDefaults);
    connect(ui->btnAnnule, &QAbstractButton::clicked, this, &frmColonnes::reject);

    // Load: the stored texts as they stand; the title keeps its design value.
    const QStringList texts = OptionsFile::readTexts(m_optionsFile);
    for (int i = 0; i < ColumnTable::Count; ++i)
        m_boxes[size_t(i)]->setText(texts.at(i));
}

// Defined here, where ui_frmColonnes.h makes Ui::frmColonnes complete for the unique_ptr to
// delete.
frmColonnes::~frmColonnes() = default;

void frmColonnes::keyPressEvent(QKeyEvent *event)
{
    // Plain Enter always means OK, whichever button has the focus; other keys, Escape among them,
    // keep QDialog's handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        ui->btnOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QLineEdit *frmColonnes::widthBox(int entry) const
{
    return m_boxes[size_t(entry - 1)];
}

QStringList frmColonnes::widthTexts() const
{
    QStringList texts;
    for (const QLineEdit *box : m_boxes)
        texts << box->text();
    return texts;
}

// Returns whether the file was written, which decides if OK may close the dialog. The widths are
// announced in both cases, so a failed save still lets them take effect for whoever listens to
// widthsApplied.
bool frmColonnes::apply()
{
    // The file is written every time, changed or not.
    const QStringList texts = widthTexts();
    QString error;
    const bool written = OptionsFile::write(texts, m_optionsFile, &error);
    std::array<double, ColumnTable::Count> twips{};
    // Entry 1 is at index 0 both in the texts and in the array; widthOf() gets the entry number as
    // well as the text.
    for (int entry = 1; entry <= ColumnTable::Count; ++entry)
        twips[size_t(entry - 1)] = OptionsFile::widthOf(texts.at(entry - 1), entry);
    emit widthsApplied(twips);
    if (!written)
        Messages::show(this, error, Messages::Icon::Critical);
    return written;
}

void frmColonnes::applyAndClose()
{
    // A file that could not be written keeps the dialog open, so the widths are not lost.
    if (apply())
        accept();
}

// Changes only what the dialog shows: the file and the listeners see the defaults once the user
// applies them.
void frmColonnes::restoreDefaults()
{
    const QStringList texts = ColumnTable::defaultTexts();
    for (int i = 0; i < ColumnTable::Count; ++i)
        m_boxes[size_t(i)]->setText(texts.at(i));
    ui->txtTitrePage->setText(DataR1::defaultTitle());
}

// Built from the boxes as they stand, so the preview shows widths and a title not yet applied. The
// caller owns the report.
std::unique_ptr<DataR1> frmColonnes::report() const
{
    auto report = std::make_unique<DataR1>(m_records);
    report->setLayout(PrintLayout::compute(PrintLayout::widthsOf(widthTexts())));
    report->setTitle(ui->txtTitrePage->text());
    return report;
}

void frmColonnes::showPreview()
{
    // Held here until exec() returns, since the preview window keeps only a reference to the
    // report.
    const std::unique_ptr<DataR1> shown = report();
    // The callback is optional, and calling an empty std::function would throw.
    if (m_closeAssistant)
        m_closeAssistant();
    PrintPreview::exec(*shown, this);
}
