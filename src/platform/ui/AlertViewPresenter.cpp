/*
 * Turns each alert request into an AlertView with at most one other button, carrying the request's
 * tag so the delegate can tell requests apart, and deletes the view when it could not be shown.
 */
#include "platform/ui/AlertViewPresenter.h"

#include "platform/ui/AlertView.h"

void AlertViewPresenter::present(const AlertSpec &alert, AlertViewDelegate *delegate)
{
    QStringList others;
    if (!alert.otherButtonTitle.isEmpty())
        others << alert.otherButtonTitle;
    auto *view = new AlertView(alert.title, alert.message, delegate, alert.cancelButtonTitle, others);
    view->setTag(alert.tag);
    view->show();
    if (!view->isShown())
        view->deleteLater();
}

void AlertViewPresenter::install()
{
    static AlertViewPresenter presenter;
    AlertPresenter::setCurrent(&presenter);
}
