/*
 * Keeps the installed presenter in a file-level pointer and routes showAlert through it. With no
 * presenter installed, the alert is only logged and the delegate is never called.
 */
#include "platform/foundation/AlertPresenter.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace {
AlertPresenter *g_presenter = nullptr;
}

AlertPresenter *AlertPresenter::current()
{
    return g_presenter;
}

void AlertPresenter::setCurrent(AlertPresenter *presenter)
{
    g_presenter = presenter;
}

QString alertTitle()
{
    return Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleDisplayName")).toString();
}

void showAlert(const QString &title, const QString &message, AlertViewDelegate *delegate,
               const QString &cancelButtonTitle, const QString &otherButtonTitle)
{
    if (!g_presenter) {
        qCWarning(lcFoundation) << "alert (no presenter):" << title << message;
        return;
    }
    // Every alert shown through this helper carries tag 99.
    g_presenter->present(AlertSpec{title, message, cancelButtonTitle, otherButtonTitle, 99},
                         delegate);
}
