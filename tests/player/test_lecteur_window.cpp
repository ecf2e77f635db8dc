// The player window: its controls as loaded, the volume slider, closing, a new load starting
// afresh, and the tray mode through a stand-in for the desktop's notification area, over a
// playback component the test drives.

#include "PlayerFixture.h"

#include "NotificationArea.h"
#include "TrayIcons.h"
#include "frmAssist.h"

#include <QSystemTrayIcon>

namespace
{
// A desktop with (or without) a notification area, noting the icons in the order shown.
class RecordingArea : public NotificationArea
{
public:
    // Installs itself for as long as it lives, so a test declares it before the click on
    // "Réduire"; the destructor puts nullptr back, so that no pointer to this local object stays
    // installed after the test body.
    explicit RecordingArea(bool available) : m_available(available) { NotificationArea::install(this); }
    ~RecordingArea() override { NotificationArea::install(nullptr); }
    bool isAvailable() const override { return m_available; }
    void show(QSystemTrayIcon &icon) override
    {
        shown << icon.objectName();
        icon.show();
    }
    QStringList shown;

private:
    bool m_available;
};
} // namespace

class LecteurWindow : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here before the fixture is used further.
        if (IsSkipped())
            return;
        addTracks({"un.mp3", "deux.mp3", "trois.mp3"}, 60);
    }
};

TEST_F(LecteurWindow, OpensWithItsControlsAsLoaded)
{
    openAt(1);
    frmLecteur &window = *lecteur();
    Ui::frmLecteur &f = form();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Trakola - Lecteur MP3"));
    EXPECT_TRUE(window.isModal());
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(f.lblNomFichier->text(), QStringLiteral("deux.mp3 (2/3)"));
    EXPECT_TRUE(f.lblNomFichier->scrolling());
    EXPECT_EQ(f.lblNomFichier->scrollInterval(), 450);
    EXPECT_FALSE(f.lblNomFichier->halted());
    EXPECT_FALSE(f.lblTemps->scrolling());
    EXPECT_EQ(f.sliderTemps->minimum(), 0);
    EXPECT_EQ(f.sliderTemps->maximum(), 60);
    EXPECT_EQ(f.sliderVolume->minimum(), 0);
    EXPECT_EQ(f.sliderVolume->maximum(), 2000);
    EXPECT_EQ(f.sliderVolume->value(), 0);
    EXPECT_TRUE(f.sliderVolume->invertedAppearance()); // 0 at the top
    EXPECT_EQ(f.Frame2->title(), QStringLiteral(" Options "));
    EXPECT_FALSE(f.chkAleatoire->isChecked());
    EXPECT_TRUE(f.chkAfficher->isChecked());
    EXPECT_FALSE(f.chkInvers->isChecked());
    EXPECT_TRUE(f.chkInvers->isEnabled());

    const std::vector<std::pair<QWidget *, QString>> tips = {
        {f.sliderTemps, "Barre de recherche"},
        {f.sliderVolume, "Volume"},
        {f.btnLecture, "Lecture"},
        {f.btnPause, "Pause"},
        {f.btnStop, "Arrêt"},
        {f.btnPrecedent, "Piste précedente"},
        {f.btnSuivant, "Piste suivante"},
        {f.chkAleatoire, "Lit les titres de la liste dans le désordre si cochée"},
        {f.chkAfficher, "Affiche les boutons Précedent et Suivant près de l'horloge"},
        {f.chkInvers,
         "Inverse les bouton précedent et suivant en mode réduit pour s'adapter au système d'exploitation"},
        {f.btnReduire, "Place Trakola dans la barre de tache en continuant la lecture"},
        {f.btnFermer, "Arrête et ferme le lecteur MP3"},
    };
    for (const auto &[widget, tip] : tips)
        EXPECT_EQ(widget->toolTip(), tip) << widget->objectName().toStdString();
    EXPECT_EQ(f.chkAleatoire->text(), QStringLiteral("Lecture aléatoire"));
    EXPECT_EQ(f.chkAfficher->text(), QStringLiteral("Afficher les boutons en mode réduit"));
    EXPECT_EQ(f.chkInvers->text(), QStringLiteral("Inverser les boutons de navigation"));
    EXPECT_EQ(f.btnReduire->text(), QStringLiteral("Réduire"));
    EXPECT_EQ(f.btnFermer->text(), QStringLiteral("Fermer"));

    // Every control lies inside the window.
    for (QWidget *child : window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(window.rect().contains(child->geometry())) << child->objectName().toStdString();
}

// The box starts ticked, so the first click unticks it and must disable the inversion; the second
// click must enable it again.
TEST_F(LecteurWindow, ShowingButtonsEnablesTheInversion)
{
    openAt(0);
    click(form().chkAfficher);
    EXPECT_FALSE(form().chkInvers->isEnabled());
    click(form().chkAfficher);
    EXPECT_TRUE(form().chkInvers->isEnabled());
}

// The volume is the slider's value with its sign changed: 400 on the slider is -400, that is 4 dB
// of attenuation. The tip shows something else, the place on the slider as a percentage, 100 %
// being the top.
struct VolumeCase {
    int slider;
    int volume;      // hundredths of a decibel, read back
    const char *tip; // French system
};

class VolumeSlider : public LecteurWindow, public ::testing::WithParamInterface<VolumeCase>
{
};

TEST_P(VolumeSlider, SetsTheAttenuationAndShowsItInTheTip)
{
    openAt(0);
    form().sliderVolume->setValue(GetParam().slider); // as the user's move does
    EXPECT_EQ(player().component().volume(), GetParam().volume);
    EXPECT_EQ(form().sliderVolume->toolTip(), QString::fromUtf8(GetParam().tip));
}

// The percentage is 100 - slider / 20: 400 gives 80, 50 gives 97.5 and 1 gives 99.95. The cases
// thus cover none, one and two decimals, with a decimal comma and no trailing zeros, and the far
// end of the slider, where 2000 gives 0.
INSTANTIATE_TEST_SUITE_P(Player, VolumeSlider,
                         ::testing::Values(VolumeCase{400, -400, "80 %"}, VolumeCase{50, -50, "97,5 %"},
                                           VolumeCase{2000, -2000, "0 %"}, VolumeCase{1, -1, "99,95 %"},
                                           VolumeCase{1000, -1000, "50 %"}));

TEST_F(LecteurWindow, CloseStopsAndTheNextOpeningStartsAfresh)
{
    openAt(0);
    // Each setting is moved away from its value at loading, so that the checks after the next
    // opening cannot pass on settings that were simply never touched.
    click(form().chkAleatoire);
    click(form().chkAfficher);
    form().sliderVolume->setValue(800);
    click(form().btnPause);
    // Ticking the box draws the order at once. Without this check, the empty order expected
    // further down would prove nothing.
    ASSERT_FALSE(player().randomOrder().empty());

    QTest::keyClick(lecteur(), Qt::Key_Escape); // Esc is "Fermer"
    // The wait makes sure that openAt() below starts with no window left. The player is still
    // asked afterwards, so it must outlive the window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lecteur() == nullptr; }, Deadline));
    EXPECT_FALSE(player().isPlaying());

    openAt(2);
    EXPECT_FALSE(form().chkAleatoire->isChecked());
    EXPECT_TRUE(form().chkAfficher->isChecked());
    EXPECT_EQ(form().sliderVolume->value(), 0);
    EXPECT_EQ(player().component().volume(), 0);
    EXPECT_TRUE(player().randomOrder().empty());
    EXPECT_FALSE(player().randomOrderDrawn());
    EXPECT_FALSE(player().isPaused());
    EXPECT_EQ(form().lblNomFichier->text(), QStringLiteral("trois.mp3 (3/3)"));

    click(form().btnFermer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lecteur() == nullptr; }, Deadline));
    EXPECT_FALSE(player().isPlaying());
}

// The name becomes the end of the test's name, so it must be unique and made of letters and
// digits; order lists the object names of the icons in the order they must be shown.
struct TrayCase {
    const char *name;
    bool showButtons;
    bool invert;
    QStringList order;
};

class TrayMode : public LecteurWindow, public ::testing::WithParamInterface<TrayCase>
{
};

TEST_P(TrayMode, IconsInOrderBothWindowsHiddenPlaybackGoesOn)
{
    RecordingArea area(true);
    openAt(0);
    // The assistant is opened first so that its closing by "Réduire" can be seen below; without
    // the check on the next line, the later null would prove nothing.
    context->showAssistant();
    ASSERT_NE(context->existingAssistant(), nullptr);
    // The box starts ticked, so it is clicked only where the case wants it unticked. This comes
    // before the inversion, whose box is disabled and ignores clicks while this one is unticked.
    if (form().chkAfficher->isChecked() != GetParam().showButtons)
        click(form().chkAfficher);
    if (GetParam().invert)
        click(form().chkInvers);

    click(form().btnReduire);
    EXPECT_EQ(area.shown, GetParam().order);
    EXPECT_FALSE(lecteur()->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(context->existingAssistant(), nullptr);
    TrayIcons &tray = lecteur()->trayIcons();
    EXPECT_TRUE(tray.main().isVisible());
    EXPECT_EQ(tray.previous().isVisible(), GetParam().showButtons);
    EXPECT_EQ(tray.next().isVisible(), GetParam().showButtons);
    EXPECT_EQ(tray.previous().toolTip(), QStringLiteral("Piste précedente"));
    EXPECT_EQ(tray.next().toolTip(), QStringLiteral("Piste suivante"));
    EXPECT_TRUE(player().isPlaying());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tray.main().toolTip() == QStringLiteral("Trakola - un.mp3 (1/3)"); }, Deadline));
}

// The main icon stays in the middle and the inversion swaps the outer two. Without buttons only
// the main icon is shown, so a single name is expected.
INSTANTIATE_TEST_SUITE_P(
    Player, TrayMode,
    ::testing::Values(TrayCase{"NextFirst", true, false, {"csTraySuiv", "csTray1", "csTrayPrec"}},
                      TrayCase{"Inverted", true, true, {"csTrayPrec", "csTray1", "csTraySuiv"}},
                      TrayCase{"MainIconOnly", false, false, {"csTray1"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LecteurWindow, TrayIconsStepAndTheMainIconRestores)
{
    RecordingArea area(true);
    openAt(0);
    click(form().btnReduire);
    TrayIcons &tray = lecteur()->trayIcons();

    // The signal is emitted by the test in place of a real click on the icon, which would depend
    // on the desktop.
    emit tray.next().activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(w->currentIndex(), 1);
    ASSERT_TRUE(waitPlaying());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tray.main().toolTip() == QStringLiteral("Trakola - deux.mp3 (2/3)"); }, Deadline));
    // Two steps with no wait between them: the index goes from 1 to 2 and back to 1, and neither
    // step may bring the main window back.
    emit tray.next().activated(QSystemTrayIcon::Trigger);
    emit tray.previous().activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(w->currentIndex(), 1);
    EXPECT_FALSE(w->isVisible());

    emit tray.main().activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(tray.main().isVisible());
    EXPECT_FALSE(tray.previous().isVisible());
    EXPECT_FALSE(tray.next().isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(lecteur()->isVisible());
    EXPECT_EQ(lecteur()->windowModality(), Qt::ApplicationModal);
    // Back from the tray the track plays on (a load that never ends is no playing).
    EXPECT_TRUE(waitPlaying());
    EXPECT_EQ(w->currentIndex(), 1);
}

TEST_F(LecteurWindow, TracksAdvanceInTrayMode)
{
    RecordingArea area(true);
    addTracks({"court1.mp3", "court2.mp3"}, 0.5);
    // SetUp has already listed three tracks of 60 s, so the short ones are entries 3 and 4, and
    // the list ends after these two.
    openAt(3);
    click(form().btnReduire);
    ASSERT_TRUE(playToTheEndAndGoOn());
    EXPECT_EQ(w->currentIndex(), 4);
    // The second end has no entry to go on to: the index stays at 4, the player halts and the tip
    // keeps the last title.
    ASSERT_TRUE(playToTheEndAndGoOn());
    ASSERT_TRUE(player().halted()) << "the list never ended";
    EXPECT_EQ(w->currentIndex(), 4);
    EXPECT_EQ(lecteur()->trayIcons().main().toolTip(), QStringLiteral("Trakola - court2.mp3 (5/5)"));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(LecteurWindow, WithoutANotificationAreaReduceSaysSoAndKeepsTheWindows)
{
    RecordingArea area(false);
    openAt(0);
    click(form().btnReduire);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(
        recorder.boxes[0].text,
        QStringLiteral("Le bureau n'a pas de zone de notification : le lecteur ne peut pas y être réduit "
                       "et reste affiché."));
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Information);
    // The refusal has to come before anything changes: no icon was passed to the area, and both
    // windows stay visible.
    EXPECT_TRUE(area.shown.isEmpty());
    EXPECT_TRUE(lecteur()->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(lecteur()->trayIcons().main().isVisible());
}
