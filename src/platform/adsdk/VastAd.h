#pragma once

#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>
#include <QUrl>

// One MediaFile of a linear creative, as the document lists it.
struct VastMediaFile {
    QUrl url;
    QString type;      // MIME type, lower case
    QString delivery;  // "progressive" or "streaming"
    int width = 0;
    int height = 0;
    int bitrateKbps = 0; // 0: not given
};

// What a VAST document (or a Wrapper chain, merged) says about one linear ad. Tracking
// addresses of the wrappers are merged into those of the InLine ad they lead to.
struct VastAd {
    QString id;
    // Tracking addresses stay text: they may carry macros such as [ERRORCODE].
    QStringList impressions;
    QStringList errors;
    QMultiMap<QString, QString> trackings; // event name ("start", "skip", …) → address
    QStringList clickTrackings;
    QUrl clickThrough;
    double durationSeconds = 0;
    // Seconds after which the viewer may skip; negative: not skippable. A percentage offset
    // is kept apart until the duration is known.
    double skipOffsetSeconds = -1;
    double skipOffsetPercent = -1;
    QList<VastMediaFile> mediaFiles;

    bool isSkippable() const { return skipOffsetSeconds >= 0 || skipOffsetPercent >= 0; }
    double skipOffsetFor(double duration) const
    {
        if (skipOffsetSeconds >= 0)
            return skipOffsetSeconds;
        return skipOffsetPercent >= 0 ? duration * skipOffsetPercent / 100.0 : -1;
    }
    // Adds what a wrapper asks to be told to this ad.
    void mergeTrackingOf(const VastAd &wrapper)
    {
        impressions = wrapper.impressions + impressions;
        errors = wrapper.errors + errors;
        for (auto it = wrapper.trackings.cbegin(); it != wrapper.trackings.cend(); ++it)
            trackings.insert(it.key(), it.value());
        clickTrackings = wrapper.clickTrackings + clickTrackings;
    }
};
