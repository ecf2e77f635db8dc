#pragma once
// The catalogue window's rules that need no widget: its counter and progress texts, which commands
// the row count enables, and where the controls go when the window is resized.

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace CatalogueWindowRules
{

// "12 MP3 dans la base de données".
QString counterText(int rowCount);
// "Ajout en cours... ( 2 / 10 )": taken files so far, of total.
QString progressText(int taken, int total);

// Whether "Modifier", "Supprimer", "Rechercher" and "Imprimer" are enabled after the counter
// changed; nothing (the buttons stay as they are) while a batch is being added.
std::optional<bool> rowCommandsEnabled(bool exitAjout, int rowCount);

// The smallest outer size of the window, in twips.
constexpr int MinWidth = 10330;
constexpr int MinHeight = 7960;

// The places that follow the window's outer size (twips); the other controls keep theirs.
struct Layout {
    QSize outer;      // the size the window must have (snapped up to the smallest size)
    QRect frame1;     // the button panel
    QRect frame2;     // the counter and progress line
    QRect grid;       // DataGrid1
    QRect barre;      // imgBarre
    int progressLeft; // ProgressBar1's left inside Frame2
};
Layout layoutFor(QSize outerTwips);

} // namespace CatalogueWindowRules
