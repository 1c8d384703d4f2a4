#pragma once

#include "platform/media/VideoSurface.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Which renderer the video surface uses. OpenGL pays only where a GPU draws it: with a software
// rasterizer the whole window, not just the video, is then composed through it, which makes the
// start several times slower and playback cost far more CPU than mpv's own software renderer.
// BRANTELL_VIDEO_OUTPUT=opengl or =software overrides the choice.
class VideoBackendChoice {
public:
    struct Facts {
        QString platformName;
        QString requested;              // BRANTELL_VIDEO_OUTPUT
        bool softwareOpenGLForced = false; // LIBGL_ALWAYS_SOFTWARE
        bool gpuDevice = false;         // a DRM or NVIDIA device node this user may open
    };

    static Facts gather();
    // The backend the facts alone decide, or nothing when an OpenGL probe must decide.
    static std::optional<VideoSurface::Backend> settledBy(const Facts &facts);
    // True for the GL_RENDERER strings of Mesa's and the other software rasterizers.
    static bool isSoftwareRenderer(const QByteArray &renderer);
};
