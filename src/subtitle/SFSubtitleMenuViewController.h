#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "subtitle/SFSubtitleMenuDelegate.h"

#include <QPointer>

class SFMovieSubtitle;

// The list of loaded subtitle tracks, one row per track named by its language code; picking a
// row tells the delegate its index. It follows the subtitle as tracks are added.
class SFSubtitleMenuViewController : public ViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate {
    Q_OBJECT
public:
    explicit SFSubtitleMenuViewController(SFMovieSubtitle *subtitle);

    void setDelegate(SFSubtitleMenuDelegate *delegate) { m_delegate = delegate; }
    TableView *tableView();

    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QPointer<SFMovieSubtitle> m_subtitle;
    DelegatePtr<SFSubtitleMenuDelegate> m_delegate;
};
