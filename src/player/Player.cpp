/*
 * Moves through the file list: a step makes another entry current, loads its path into the
 * playback component and starts it, and the component's loaded and failed signals settle or repeat
 * the step later. m_pending remembers which kind of load awaits its answer, so it is set before
 * load() and cleared when the answer comes. Between reset() and close() a timer copies the
 * component's position into the displays and starts the automatic advance at the end of a track.
 * The setters emit just on a real change, which keeps that polling from flooding the window with
 * signals.
 */
#include "Player.h"

#include "FileListAccess.h"
#include "PanelTexts.h"
#include "VolumeScale.h"

#include <cmath>

const QString Player::InitialTitle = QStringLiteral("    Trakola par ORLO");
const QString Player::ZeroTime = QStringLiteral("       0:00 / 0:00");
const QString Player::InitialTrayTip = QStringLiteral("Trakola - cliquez pour restaurer la fenêtre");

namespace
{
constexpr int PollingInterval = 20; // ms

int wholeSeconds(double seconds)
{
    return int(std::lround(seconds));
}
} // namespace

Player::Player(FileListAccess &files, std::unique_ptr<PlaybackComponent> component, QObject *parent)
    : QObject(parent), m_files(files),
      m_component(component ? std::move(component) : PlaybackComponent::makeDefault())
{
    connect(m_component.get(), &PlaybackComponent::loaded, this, &Player::onLoaded);
    connect(m_component.get(), &PlaybackComponent::failed, this, &Player::onFailed);
    connect(m_component.get(), &PlaybackComponent::durationChanged, this,
            [this](double seconds) { setSeekMaximum(wholeSeconds(seconds)); });
    // Asked for at the moment of the call, so the answer follows the order and position of that
    // moment, not those at construction.
    m_component->setUpcoming([this] { return upcomingPath(); });
    m_clock.setInterval(PollingInterval);
    connect(&m_clock, &QTimer::timeout, this, &Player::tick);
}

Player::~Player() = default;

QString Player::titleFor(const QString &name, int index, int count, TitleStyle style)
{
    // index counts from 0 and is shown from 1: index 3 of 12 gives "name (4/12)".
    const QString position = QString::number(index + 1);
    const QString total = QString::number(count);
    switch (style) {
    case TitleStyle::RandomBack:
        return name + QStringLiteral(" ( ") + position + QLatin1Char('/') + total + QStringLiteral(" )");
    case TitleStyle::RandomAdvance:
        return name + QStringLiteral(" ( ") + position + QStringLiteral(" / ") + total + QStringLiteral(" )");
    case TitleStyle::List:
        break;
    }
    return name + QStringLiteral(" (") + position + QLatin1Char('/') + total + QLatin1Char(')');
}

QString Player::timeText(int seconds, const QString &total)
{
    // Minutes run past 59 and seconds are padded to two digits: 3725 gives "62:05".
    return QStringLiteral("       ") + QString::number(seconds / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0')) + QStringLiteral(" / ") + total;
}

void Player::reset()
{
    m_pending = Pending::None;
    m_pause = false;
    m_randomOn = false;
    // Cleared together with the order, so the next click on the random box draws a new one from
    // the file count of that moment.
    m_randomDrawn = false;
    m_random.clear();
    m_randomPosition = -1;
    m_component->setVolume(0);
    m_volumeTip = QStringLiteral("Volume");
    emit volumeTipChanged(m_volumeTip);
    setTitleScrolling(false);
    setTitle(InitialTitle);
    setHalted(false);
    setTimeText(ZeroTime);
    setSeekMaximum(0);
    // Written directly, because setSeekValue() would rebuild the time text from the current
    // entry's total and replace ZeroTime.
    m_seekValue = 0;
    emit seekValueChanged(0);
    setTrayTip(InitialTrayTip);
    m_clock.start();
}

void Player::close()
{
    // With nothing pending, a load answer that arrives after closing emits no signal and repeats
    // no step.
    m_pending = Pending::None;
    m_component->stop();
    m_clock.stop();
}

void Player::open(int index)
{
    m_index = index;
    setTitle(titleFor(m_files.fileNameAt(index), index, m_files.fileCount()));
    setTitleScrolling(true);
    // The path comes from the list's current entry, not from index, so the caller must have made
    // index current beforehand.
    m_path = m_files.currentPath();
    m_pending = Pending::Opening;
    m_component->load(m_path);
    m_component->play();
    setHalted(false);
}

void Player::playButton()
{
    setHalted(false);
    setTitleScrolling(true);
    if (m_pause) {
        m_component->play();
        return;
    }
    // No entry has been opened or stepped to yet, so there is nothing to load.
    if (m_index < 0)
        return;
    setTitle(m_files.fileNameAt(m_index));
    m_path = m_files.currentPath();
    m_pending = Pending::PlayButton;
    m_component->load(m_path);
    m_component->play(); // the component starts as soon as the file is loaded
}

void Player::pauseButton()
{
    m_pause = true;
    m_component->pause();
    setHalted(true);
}

void Player::stopButton()
{
    m_component->stop();
    m_component->setPosition(0);
    setSeekValue(0);
    // Has to follow setSeekValue(), which on a change writes a time text ending in the entry's
    // total.
    setTimeText(ZeroTime);
    setHalted(true);
}

void Player::next()
{
    runStep(Step::Next, false);
}

void Player::previous()
{
    runStep(Step::Previous, false);
}

void Player::setRandomOrder(bool checked)
{
    m_generator.reseed();
    m_randomOn = checked;
    // An order once drawn is kept with its position: unticking and ticking the box again carries
    // on where the random order stood.
    if (m_randomDrawn)
        return;
    m_random = m_generator.draw(m_files.fileCount());
    m_randomPosition = -1;
    m_randomDrawn = true;
}

void Player::seek(int seconds)
{
    m_component->setPosition(seconds);
}

void Player::setSeekValue(int seconds)
{
    // The polling passes the same whole second many times over; the signal and the new time text
    // go out just when the second changes.
    if (seconds == m_seekValue)
        return;
    m_seekValue = seconds;
    emit seekValueChanged(seconds);
    setTimeText(timeText(seconds, m_files.currentPanelTexts().duree2));
}

void Player::setVolume(int sliderValue)
{
    // The slider grows downwards while the volume falls, so 400 sets -400 hundredths of a decibel.
    // The tip is made from the volume read back and so shows what the component took: -400 gives
    // "80 %".
    m_component->setVolume(-sliderValue);
    const QString tip = VolumeScale::tipFor(m_component->volume());
    if (tip == m_volumeTip)
        return;
    m_volumeTip = tip;
    emit volumeTipChanged(tip);
}

QString Player::upcomingPath() const
{
    // The same choice as runStep(Step::Advance), without moving.
    const int count = m_files.fileCount();
    int target = -1;
    if (m_randomOn) {
        const int position = m_randomPosition + 1;
        if (position >= int(m_random.size()))
            return QString();
        target = m_random[std::size_t(position)];
    } else {
        if (m_index < 0)
            return QString();
        target = m_index + 1;
    }
    // A drawn entry can lie beyond a list that has shrunk since the draw; like the end of the
    // list, it gives an empty path.
    return target < count ? m_files.fullPathAt(target) : QString();
}

bool Player::isPlaying() const
{
    return m_component->isPlaying();
}

// Finds the target before changing any position, so a step beyond either end leaves m_index and
// m_randomPosition where they were. In a list of 12 with m_index 11, Next gives target 12 and
// ends, while Previous gives 10 and plays it.
void Player::runStep(Step step, bool retried)
{
    // If the step ends at the edge of the list, no load is awaited any more and a late answer to
    // an earlier one is ignored.
    m_pending = Pending::None;
    const int count = m_files.fileCount();
    const bool back = step == Step::Previous;
    int target = -1;
    TitleStyle style = TitleStyle::List;
    if (m_randomOn) {
        // Before the first step (position -1) there is nothing to go back to.
        const int position = m_randomPosition + (back ? -1 : 1);
        // The bounds are tested before the element is read: going back from position 0 gives -1,
        // and an empty order already fails at position 0.
        if (position < 0 || position >= int(m_random.size()) || m_random[std::size_t(position)] >= count) {
            endOfList(step == Step::Advance);
            return;
        }
        m_randomPosition = position;
        target = m_random[std::size_t(position)];
        if (step == Step::Previous)
            style = TitleStyle::RandomBack;
        else if (step == Step::Advance)
            style = TitleStyle::RandomAdvance;
    } else {
        target = m_index + (back ? -1 : 1);
        if (target < 0 || target >= count) {
            endOfList(step == Step::Advance);
            return;
        }
    }
    m_index = target;
    // loadTrack() reads the path of the list's current entry, so the entry must be made current
    // before it runs.
    m_files.selectFile(target);
    // Off and on again makes the display restart its scrolling from the first character, which a
    // single call would not do while scrolling is on.
    setTitleScrolling(false);
    setTitle(titleFor(m_files.fileNameAt(target), target, count, style));
    setTitleScrolling(true);
    // Noted before the load, so that an answer finds the step it belongs to, and whether that step
    // was already a repeat.
    m_pending = Pending::Step;
    m_pendingStep = step;
    m_pendingRetried = retried;
    loadTrack();
}

void Player::endOfList(bool advance)
{
    m_component->stop();
    setTimeText(ZeroTime);
    setTitleScrolling(false);
    if (advance)
        setHalted(true);
}

void Player::loadTrack()
{
    m_path = m_files.currentPath();
    m_component->load(m_path);
    m_component->play(); // the component starts as soon as the file is loaded
    setHalted(false);
}

void Player::tick()
{
    setSeekValue(wholeSeconds(m_component->position()));
    const int count = m_files.fileCount();
    // m_index is -1 before the first entry and can lie beyond a list that has shrunk; the tip then
    // stays as it is.
    if (m_index >= 0 && m_index < count)
        setTrayTip(QStringLiteral("Trakola - ") + titleFor(m_files.fileNameAt(m_index), m_index, count));
    if (!m_component->atEnd())
        return;
    runStep(Step::Advance, false);
}

void Player::onLoaded()
{
    const Pending pending = m_pending;
    m_pending = Pending::None;
    switch (pending) {
    case Pending::Opening:
        emit opened();
        break;
    case Pending::PlayButton:
        m_pause = false;
        break;
    case Pending::Step:
    case Pending::None:
        break;
    }
}

void Player::onFailed()
{
    const Pending pending = m_pending;
    // Cleared before acting on it, since runStep() sets it again for the repeated load; clearing
    // it afterwards would lose that load's answer.
    m_pending = Pending::None;
    switch (pending) {
    case Pending::Opening:
        emit openFailed(m_path);
        break;
    case Pending::Step:
        // The current entry has moved already: running the step again skips the failing entry.
        // A second failure in the same step is left as it is (nothing plays).
        if (!m_pendingRetried)
            runStep(m_pendingStep, true);
        else
            setHalted(true);
        break;
    case Pending::PlayButton:
    case Pending::None:
        break;
    }
}

void Player::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(title);
}

void Player::setTitleScrolling(bool on)
{
    if (on == m_titleScrolling)
        return;
    m_titleScrolling = on;
    emit titleScrollingChanged(on);
}

void Player::setHalted(bool on)
{
    if (on == m_halted)
        return;
    m_halted = on;
    emit haltedChanged(on);
}

void Player::setTimeText(const QString &text)
{
    if (text == m_timeText)
        return;
    m_timeText = text;
    emit timeTextChanged(text);
}

void Player::setSeekMaximum(int seconds)
{
    if (seconds == m_seekMaximum)
        return;
    m_seekMaximum = seconds;
    emit seekMaximumChanged(seconds);
}

void Player::setTrayTip(const QString &tip)
{
    if (tip == m_trayTip)
        return;
    m_trayTip = tip;
    emit trayTipChanged(tip);
}
