/*
 * Passes the content URL straight to MoviePlayer; the destructor only logs that an instance is
 * going away.
 */
#include "player/MPSubMoviePlayerController.h"

#include "platform/foundation/Log.h"

MPSubMoviePlayerController::MPSubMoviePlayerController(const QUrl &contentURL, QObject *parent)
    : MoviePlayer(contentURL, parent)
{
}

MPSubMoviePlayerController::~MPSubMoviePlayerController()
{
    qCDebug(lcPlayer) << "Dealloc MPSubMoviePlayerController";
}
