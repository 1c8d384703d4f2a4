#include "platform/media/MpvEngine.h"

#include "platform/foundation/Log.h"
#include "platform/media/MpvAudioOutput.h"
#include "platform/media/MpvLibrary.h"
#include "platform/foundation/ProcessLocale.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace {

// Embedding set-up: our own render context draws the video, no user configuration, scripts,
// key bindings or site extractors, a null audio output when no device is there, and an end
// of file that unloads the item so its end reason is mpv's own.
const MpvEngine::Options kEmbedding = {
    {"config", "no"},
    {"terminal", "no"},
    {"idle", "yes"},
    {"vo", "libmpv"},
    {"hwdec", "no"},
    {"gpu-hwdec-interop", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"load-scripts", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"audio-fallback-to-null", "yes"},
    {"network-timeout", "15"},
    {"keep-open", "no"},
    // Certificates are checked against the system's trust store; without this libmpv plays an
    // https address whatever certificate it presents.
    {"tls-verify", "yes"},
};

// How long after a spare is taken the next is made: not while the taker's video starts.
constexpr int kRespareDelayMs = 2000;
// How often to look whether libmpv, loading in the background, is there yet.
constexpr int kLibraryPollMs = 100;

QPointer<MpvEngine> g_spare;

QByteArray systemCaFile()
{
    for (const char *path : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt"}) {
        if (QFile::exists(QString::fromLatin1(path)))
            return path;
    }
    return QByteArray();
}

mpv_node stringNode(const QByteArray &text)
{
    mpv_node node{};
    node.format = MPV_FORMAT_STRING;
    node.u.string = const_cast<char *>(text.constData());
    return node;
}

} // namespace

MpvEngine::MpvEngine(const Options &options, QObject *parent)
    : QObject(parent)
{
    if (!MpvLibrary::instance())
        return; // said when loading failed
    m_mpv = MpvLibrary::loaded().create();
    if (!m_mpv) {
        qCWarning(lcMedia) << "mpv: cannot create a player core; the numeric locale is"
                           << ProcessLocale::numeric() << "and libmpv needs \"C\"";
        return;
    }
    const QByteArray client = QCoreApplication::applicationName().toUtf8();
    if (!client.isEmpty())
        MpvLibrary::loaded().setOptionString(m_mpv, "audio-client-name", client.constData());
    Options all = kEmbedding;
    if (const QByteArray caFile = systemCaFile(); !caFile.isEmpty())
        all.append({"tls-ca-file", caFile});
    if (const QByteArray output = MpvAudioOutput::found(); !output.isEmpty())
        all.append({"ao", output});
    for (const auto &[name, value] : all + options) {
        if (MpvLibrary::loaded().setOptionString(m_mpv, name.constData(), value.constData()) < 0)
            qCWarning(lcMedia) << "mpv: option not accepted:" << name;
    }
    if (MpvLibrary::loaded().initialize(m_mpv) < 0) {
        qCWarning(lcMedia) << "mpv: the player core did not start";
        MpvLibrary::loaded().terminateDestroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    MpvLibrary::loaded().requestLogMessages(m_mpv, "error");
    MpvLibrary::loaded().setWakeupCallback(m_mpv, &MpvEngine::wakeUp, this);
}

MpvEngine *MpvEngine::make(const Options &options, QObject *parent)
{
    if (!g_spare || !g_spare->handle())
        return new MpvEngine(options, parent);
    MpvEngine *engine = g_spare;
    g_spare = nullptr;
    engine->setParent(parent);
    // The spare may have been made before the audio output was known.
    Options all = options;
    if (const QByteArray output = MpvAudioOutput::found(); !output.isEmpty())
        all.prepend({"ao", output});
    for (const auto &[name, value] : all) {
        if (MpvLibrary::loaded().setOptionString(engine->m_mpv, name.constData(), value.constData()) < 0)
            qCWarning(lcMedia) << "mpv: option not accepted:" << name;
    }
    // mpv wakes its client once until the queue is read: what the spare queued unread is read
    // now, by its new owner, or no event would ever come again.
    engine->m_eventsPending.wakeUp();
    QTimer::singleShot(kRespareDelayMs, qApp, &MpvEngine::keepSpare);
    return engine;
}

void MpvEngine::keepSpare()
{
    if (g_spare)
        return;
    // Waiting for the library here would stall the caller's thread.
    if (!MpvLibrary::hasLoaded()) {
        QTimer::singleShot(kLibraryPollMs, qApp, &MpvEngine::keepSpare);
        return;
    }
    MpvAudioOutput::findInBackground();
    if (MpvLibrary::instance())
        g_spare = new MpvEngine({}, qApp);
}

MpvEngine::~MpvEngine()
{
    if (!m_mpv)
        return;
    // No wake-up can be running or start after this returns.
    MpvLibrary::loaded().setWakeupCallback(m_mpv, nullptr, nullptr);
    MpvLibrary::loaded().terminateDestroy(m_mpv);
}

void MpvEngine::wakeUp(void *engine)
{
    static_cast<MpvEngine *>(engine)->m_eventsPending.wakeUp();
}

const mpv_event *MpvEngine::nextEvent()
{
    if (!m_mpv)
        return nullptr;
    const mpv_event *event = MpvLibrary::loaded().waitEvent(m_mpv, 0);
    return event->event_id == MPV_EVENT_NONE ? nullptr : event;
}

bool MpvEngine::command(const Options &namedArguments, quint64 token)
{
    if (!m_mpv)
        return false;
    std::vector<mpv_node> values;
    std::vector<char *> keys;
    values.reserve(namedArguments.size());
    keys.reserve(namedArguments.size());
    for (const auto &[key, value] : namedArguments) {
        keys.push_back(const_cast<char *>(key.constData()));
        values.push_back(stringNode(value));
    }
    mpv_node_list list{int(values.size()), values.data(), keys.data()};
    mpv_node map{};
    map.format = MPV_FORMAT_NODE_MAP;
    map.u.list = &list;
    if (MpvLibrary::loaded().commandNodeAsync(m_mpv, token, &map) < 0) {
        qCWarning(lcMedia) << "mpv: command not accepted:" << namedArguments.value(0).second;
        return false;
    }
    return true;
}

void MpvEngine::setProperty(const char *name, const QVariant &value)
{
    if (!m_mpv)
        return;
    int result = 0;
    switch (value.typeId()) {
    case QMetaType::Bool: {
        int flag = value.toBool() ? 1 : 0;
        result = MpvLibrary::loaded().setPropertyAsync(m_mpv, 0, name, MPV_FORMAT_FLAG, &flag);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        double number = value.toDouble();
        result = MpvLibrary::loaded().setPropertyAsync(m_mpv, 0, name, MPV_FORMAT_DOUBLE, &number);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        const char *data = text.constData();
        result = MpvLibrary::loaded().setPropertyAsync(m_mpv, 0, name, MPV_FORMAT_STRING, &data);
        break;
    }
    }
    if (result < 0)
        qCWarning(lcMedia) << "mpv: cannot set" << name << MpvLibrary::errorText(result);
}

void MpvEngine::requestProperty(const char *name, mpv_format format)
{
    if (m_mpv)
        MpvLibrary::loaded().getPropertyAsync(m_mpv, 0, name, format);
}

void MpvEngine::observe(const char *name, mpv_format format, quint64 id)
{
    if (m_mpv)
        MpvLibrary::loaded().observeProperty(m_mpv, id, name, format);
}
