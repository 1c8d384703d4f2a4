/*
 * Gathers platform, environment and device-node facts, then settles the backend from them in a
 * fixed order. Otherwise it leaves the choice to an OpenGL probe, which uses isSoftwareRenderer to
 * spot CPU rasterizers.
 */
#include "platform/media/VideoBackendChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {
bool usableDevice(const QFileInfo &node)
{
    return node.exists() && node.isReadable() && node.isWritable();
}

bool hasGpuDevice()
{
    const QDir dri(QStringLiteral("/dev/dri"));
    // QDir::System is needed because device nodes are not regular files and would otherwise be
    // left out.
    const QFileInfoList nodes =
        dri.entryInfoList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System);
    for (const QFileInfo &node : nodes) {
        if (usableDevice(node))
            return true;
    }
    // The proprietary NVIDIA driver without its DRM module has only its own nodes.
    return usableDevice(QFileInfo(QStringLiteral("/dev/nvidiactl")));
}
} // namespace

VideoBackendChoice::Facts VideoBackendChoice::gather()
{
    Facts facts;
    facts.platformName = QGuiApplication::platformName();
    // The value is trimmed and lower-cased, so " OpenGL " counts as "opengl".
    facts.requested = qEnvironmentVariable("BRANTELL_VIDEO_OUTPUT").trimmed().toLower();
    // A value that is not an integer reads as 0, which means not forced.
    facts.softwareOpenGLForced = qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0;
    facts.gpuDevice = hasGpuDevice();
    return facts;
}

std::optional<VideoSurface::Backend> VideoBackendChoice::settledBy(const Facts &facts)
{
    using Backend = VideoSurface::Backend;
    // The platform check comes first, so on offscreen even BRANTELL_VIDEO_OUTPUT=opengl gives
    // software.
    if (facts.platformName == QLatin1String("offscreen") || facts.platformName == QLatin1String("minimal"))
        return Backend::Software;
    if (facts.requested == QLatin1String("software"))
        return Backend::Software;
    if (facts.requested == QLatin1String("opengl"))
        return std::nullopt; // still only if a context can be made
    // Reached only without an explicit request. For example, no usable /dev/dri node and no
    // /dev/nvidiactl gives software.
    if (facts.softwareOpenGLForced || !facts.gpuDevice)
        return Backend::Software;
    return std::nullopt;
}

bool VideoBackendChoice::isSoftwareRenderer(const QByteArray &renderer)
{
    // A substring match on the lowered string, so "llvmpipe (…)" and "SwiftShader Device" both
    // count.
    const QByteArray name = renderer.toLower();
    for (const char *software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"}) {
        if (name.contains(software))
            return true;
    }
    return false;
}
