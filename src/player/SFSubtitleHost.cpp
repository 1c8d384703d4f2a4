/*
 * Routes every subtitle load, whether from a caller, the file dialog, a drop or the per-recipe
 * memory, through load(), which queues it and feeds one lazily created controller. Each
 * subtitleLoaded signal is paired with the oldest queued load, whose origin decides whether
 * subtitles show, the viewer is warned or the file is remembered. Chosen files and the dialog's
 * folder are process-wide statics shared by all hosts. Switching recipe deletes the controller,
 * and the next load builds a fresh one.
 */
#include "player/SFSubtitleHost.h"

#include "player/SFPlaybackControlView.h"

#include "app/SFCastSessionController.h"
#include "app/VelPlaybackServices.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/Log.h"
#include "platform/ui/View.h"
#include "subtitle/SFMovieSubtitle.h"
#include "subtitle/SFSubtitleController.h"
#include "subtitle/SFSubtitleMenuViewController.h"

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMimeData>

#include <algorithm>

const QString SFSubtitleHost::kUnreadableMessage = QStringLiteral("This subtitle file could not be read.");
const QString SFSubtitleHost::kCastingNote = QStringLiteral("Subtitles show on this screen only.");

namespace {
// Only drops are filtered by these; the dialog's filters come from nameFilters(), and the suffix
// match ignores case.
const QStringList kSubtitleSuffixes{QStringLiteral("srt"), QStringLiteral("smi"), QStringLiteral("sami")};

struct ChosenFile {
    QUrl url;
    QString language;
    bool operator==(const ChosenFile &) const = default;
};

// The files chosen per recipe in this run.
QHash<QString, QList<ChosenFile>> &chosenFiles()
{
    // Function-local static: shared by every host in the process and lost when it exits.
    static QHash<QString, QList<ChosenFile>> files;
    return files;
}

// Where the file dialog opens: the folder of the last file chosen in this run.
QString &lastFolder()
{
    static QString folder = QDir::homePath();
    return folder;
}

QString recipeKey(const RecipeTeaser &teaser)
{
    return teaser.mRecipeID.isEmpty() ? teaser.mVideoURL : teaser.mRecipeID;
}

// "Pasta.fr.srt" is French; a file without such a tag names no language. The language also
// picks the first encoding tried (Arabic, Czech).
QString languageFromFileName(const QString &path)
{
    // "Pasta.fr.srt": completeBaseName gives "Pasta.fr", whose suffix is "fr"; "Pasta.srt" gives
    // an empty tag.
    const QString tag = QFileInfo(QFileInfo(path).completeBaseName()).suffix();
    // Two or three ASCII letters only, so "Pasta.2019.srt" names no language.
    const bool letters = tag.size() >= 2 && tag.size() <= 3
        && std::all_of(tag.begin(), tag.end(), [](QChar c) { return c.isLetter() && c.unicode() < 128; });
    if (!letters)
        return QString();
    // A tag QLocale cannot map to a language is discarded; a known one is kept lower-cased.
    const QLocale::Language language = QLocale(tag).language();
    return language == QLocale::C || language == QLocale::AnyLanguage ? QString() : tag.toLower();
}
} // namespace

SFSubtitleHost::SFSubtitleHost(SFSubtitleClock *clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_menu(ViewController::create<SFSubtitleMenuViewController>(nullptr))
{
    m_menu->setDelegate(this);
}

SFSubtitleHost::~SFSubtitleHost()
{
    if (m_controller && m_controller->isActive())
        m_controller->stop();
    delete m_controller;
}

QStringList SFSubtitleHost::nameFilters()
{
    return {QStringLiteral("Subtitles (*.srt *.smi *.sami)"), QStringLiteral("All files (*)")};
}

void SFSubtitleHost::setOutputViewContainer(View *container)
{
    m_container = container;
    // Without a controller the container is only remembered; load() hands it over when the
    // controller is created.
    if (m_controller && container)
        m_controller->setOutputViewContainer(container);
}

void SFSubtitleHost::setScreenView(View *screen)
{
    if (m_screen)
        m_screen->removeEventFilter(this);
    m_screen = screen;
    if (!screen)
        return;
    // Drag events reach the filter only while the screen accepts drops.
    screen->setAcceptDrops(true);
    screen->installEventFilter(this);
}

void SFSubtitleHost::setPlayControls(SFPlaybackControlView *controls)
{
    m_controls = controls;
    if (!controls)
        return;
    qCDebug(lcPlayer) << "_playControls" << controls << "_playControls.subtitleMenu"
                      << controls->subtitleMenu().get();
    // A menu the controls already have is kept, so this host's menu is not forced on them.
    if (!controls->subtitleMenu())
        controls->setSubtitleMenu(m_menu);
}

// ---- Loading -------------------------------------------------------------------------------

void SFSubtitleHost::loadSubtitleFromURL(const QUrl &url, const QString &language)
{
    load({url, language, Origin::Caller});
}

void SFSubtitleHost::loadChosenFile(const QString &path)
{
    // Remembered before loading, so the next dialog opens here even if the file yields no track.
    lastFolder() = QFileInfo(path).absolutePath();
    load({QUrl::fromLocalFile(path), languageFromFileName(path), Origin::Viewer});
}

void SFSubtitleHost::load(const Load &load)
{
    // Queued first: loadFinished pairs each subtitleLoaded with the oldest entry, so the queue
    // must follow the controller's order.
    m_loads.append(load);
    if (m_controller) {
        m_controller->addSubtitleFromContentURL(load.url, load.language);
    } else {
        // The first load creates the controller with its file; later loads are added to it.
        m_controller = new SFSubtitleController(load.url, load.language, m_clock.get(), this);
        connect(m_controller, &SFSubtitleController::subtitleLoaded, this, &SFSubtitleHost::loadFinished);
        if (m_container)
            m_controller->setOutputViewContainer(m_container);
        if (m_running)
            m_controller->start();
    }
}

void SFSubtitleHost::loadFinished(int addedTracks)
{
    if (m_loads.isEmpty())
        return;
    // takeFirst needs a non-empty list, which the check above ensures.
    const Load done = m_loads.takeFirst();
    // The menu made before any subtitle existed is bound to none; a load binds it.
    m_menu->setSubtitle(m_controller->subtitle());
    // Caller loads bind the menu but stay hidden, unremembered and unreported.
    if (done.origin == Origin::Caller)
        return;
    const ChosenFile file{done.url, done.language};
    // A remembered file that now gives no track is forgotten for this recipe, so it is not retried
    // next time.
    if (addedTracks == 0) {
        // Playback goes on untouched; only the viewer's own choice is worth a word.
        if (done.origin == Origin::Viewer)
            showAlert(alertTitle(), kUnreadableMessage, nullptr, QStringLiteral("OK"));
        else if (!m_recipeKey.isEmpty())
            chosenFiles()[m_recipeKey].removeAll(file);
        return;
    }
    // The check keeps a file chosen twice, or reloaded from memory, from being listed twice; it
    // compares url and language.
    if (!m_recipeKey.isEmpty() && !chosenFiles().value(m_recipeKey).contains(file))
        chosenFiles()[m_recipeKey].append(file);
    setShowSubtitle(true);
}

void SFSubtitleHost::setRecipe(const RecipeTeaserPtr &teaser)
{
    // A null teaser gives an empty key: subtitles are dropped and nothing is remembered under it.
    const QString key = teaser ? recipeKey(*teaser) : QString();
    // The first call drops nothing, since no recipe was set; the same key again keeps what is
    // loaded.
    if (m_hasRecipe && key == m_recipeKey)
        return;
    if (m_hasRecipe)
        dropSubtitles();
    m_hasRecipe = true;
    m_recipeKey = key;
    if (key.isEmpty())
        return;
    // Each remembered file reloads in the order it was chosen, marked Memory so a failure forgets
    // it quietly.
    for (const ChosenFile &file : chosenFiles().value(key))
        load({file.url, file.language, Origin::Memory});
}

void SFSubtitleHost::dropSubtitles()
{
    m_loads.clear();
    m_menu->setSubtitle(nullptr);
    // m_controller is a QPointer and reads null afterwards, so the next load builds a new
    // controller.
    delete m_controller; // its output view goes with it
}

// ---- Timer and visibility ------------------------------------------------------------------

void SFSubtitleHost::start()
{
    // Kept so a controller created later by load() starts too.
    m_running = true;
    if (m_controller)
        m_controller->start();
}

void SFSubtitleHost::stop()
{
    m_running = false;
    if (m_controller)
        m_controller->stop();
}

bool SFSubtitleHost::isShowSubtitle() const
{
    return m_controller ? m_controller->isShowSubtitle() : false;
}

void SFSubtitleHost::setShowSubtitle(bool show)
{
    if (m_controller)
        m_controller->setShowSubtitle(show);
}

// ---- The menu ------------------------------------------------------------------------------

void SFSubtitleHost::didSelectSubtitleAtIndex(int index)
{
    // Without a loaded subtitle the index is ignored, but the menu still closes.
    if (m_controller && m_controller->subtitle()) {
        m_controller->subtitle()->setActiveTrackAtIndex(index);
        setShowSubtitle(true);
    }
    dismissMenu();
}

void SFSubtitleHost::didSelectSubtitlesOff()
{
    setShowSubtitle(false);
    dismissMenu();
}

void SFSubtitleHost::didSelectLoadSubtitles()
{
    // The menu closes before the dialog opens over the window.
    dismissMenu();
    chooseSubtitleFile();
}

void SFSubtitleHost::subtitleMenuWillAppear(SFSubtitleMenuViewController *menu)
{
    menu->setShowsSubtitle(isShowSubtitle());
    // No track is sent to a receiver.
    menu->setNote(isCasting() ? kCastingNote : QString());
}

void SFSubtitleHost::dismissMenu()
{
    if (m_controls)
        m_controls->dismissSubtitleMenu();
}

bool SFSubtitleHost::isCasting() const
{
    SFCastSessionController *cast = m_services ? m_services->castSessionController() : nullptr;
    return cast && cast->isCastConnected();
}

// ---- Choosing a file -----------------------------------------------------------------------

void SFSubtitleHost::chooseSubtitleFile()
{
    QWidget *window = m_screen ? static_cast<QWidget *>(m_screen.data())->window() : nullptr;
    // The desktop's own dialog (through its portal) where there is one; it does not block.
    auto *dialog = new QFileDialog(window, QStringLiteral("Load subtitles"), lastFolder());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters());
    connect(dialog, &QFileDialog::fileSelected, this, &SFSubtitleHost::loadChosenFile);
    // open() returns at once; loading happens in the fileSelected slot, and cancelling loads
    // nothing.
    dialog->open();
}

QStringList SFSubtitleHost::subtitleFilesIn(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    // Remote URLs and files with other suffixes are skipped; the result may be empty.
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile()
            && kSubtitleSuffixes.contains(QFileInfo(url.toLocalFile()).suffix(), Qt::CaseInsensitive))
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool SFSubtitleHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_screen)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        // Returning false without accepting lets a drag with no subtitle file go on to the screen
        // itself.
        if (subtitleFilesIn(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = subtitleFilesIn(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        // Each dropped file is a separate viewer choice with its own load and report.
        for (const QString &path : paths)
            loadChosenFile(path);
        return true;
    }
    default:
        return false;
    }
}
