#pragma once

#include <QObject>
#include <QString>

// The application delegate: owns start-up and the application's lifecycle. One per process;
// other code reaches it through sharedAppDelegate().
class VelAppDelegate : public QObject {
    Q_OBJECT
public:
    explicit VelAppDelegate(QObject *parent = nullptr);
    ~VelAppDelegate() override;

    static VelAppDelegate *sharedAppDelegate();
    static bool isiPad();
    static QString storyboard();

    // Initialises the ad SDK and, when that works, prefetches a pre-roll ad.
    virtual void startYuMeAdSDK();
};
