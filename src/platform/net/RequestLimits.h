#pragma once

#include <QtGlobal>

// What a request is for decides how much it may download and how long it may take in all;
// past either it fails like any failed connection, so an endless or trickling answer can
// neither fill memory nor hold a serial queue.
enum class RequestKind { ServiceAnswer, Picture, AdDocument, Subtitle, Upload };

struct RequestLimits {
    qint64 maxBodyBytes = 0;
    int deadlineMs = 0;

    static RequestLimits forKind(RequestKind kind);
    // Replaces the limits of one kind (main thread only), e.g. a short deadline in a test.
    static void setForKind(RequestKind kind, RequestLimits limits);
    static void restoreDefaults();
};
