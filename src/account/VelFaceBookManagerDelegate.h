#pragma once

#include <QVariantMap>
#include <optional>

class View;

// What the social bridge tells the screen that started a login or a share. Every operation is
// optional.
class VelFaceBookManagerDelegate {
public:
    virtual ~VelFaceBookManagerDelegate() = default;
    // No operation of the bridge calls it.
    virtual void facebookLoggedinSuccessfully() {}
    // The outcome of a feed publication: true when published, false when cancelled or failed.
    virtual void uploadedImageSuccessFully(bool success) { Q_UNUSED(success) }
    // The user's profile once a session has opened; none when the profile request failed.
    virtual void userDataFetchedSuccessFully(const std::optional<QVariantMap> &userData) { Q_UNUSED(userData) }
    // Where the bridge hides the progress overlay after a failed login: the screen's view, or
    // the delegate itself when it is a view.
    virtual View *progressOverlayHost() { return nullptr; }
};
