#pragma once

#include <QListWidget>
#include <QPointer>

class SFMovieSubtitle;
class SFSubtitleMenuDelegate;

// The list of loaded subtitle tracks, one row per track named by its language code; picking a
// row tells the delegate its index. It follows the subtitle as tracks are added.
class SFSubtitleMenuViewController : public QListWidget {
    Q_OBJECT
public:
    explicit SFSubtitleMenuViewController(SFMovieSubtitle *subtitle, QWidget *parent = nullptr);

    void setDelegate(SFSubtitleMenuDelegate *delegate) { m_delegate = delegate; }
    void reloadData();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void selectRow(int row);

    QPointer<SFMovieSubtitle> m_subtitle;
    SFSubtitleMenuDelegate *m_delegate = nullptr; // not owned; the player outlives its menu
};
