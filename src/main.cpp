// brantell --config FILE --form tablet|phone
// Loads the deployment settings (--config, else BRANTELL_CONFIG, else the XDG config dir), sets
// the interface idiom from the form and hands over to the application delegate.
#include "app/TerminationSignalWatcher.h"
#include "app/VelAppDelegate.h"
#include "VelScreenRegistry.h"
#include "platform/adsdk/VastAdSdk.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/ProcessLocale.h"
#include "platform/foundation/Settings.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/AlertViewPresenter.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/StartupWarmUp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImageReader>

#include <cstdio>
#include <sys/stat.h>

namespace {
struct Options {
    QString configPath;
    Device::Idiom idiom = Device::Idiom::Tablet;
};

// Exits with a message on bad options.
Options parseOptions(const QApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brantell: browse and watch recipe videos."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("Deployment settings file (INI); default: BRANTELL_CONFIG, else %1.")
                                        .arg(Settings::defaultPath()),
                                    QStringLiteral("FILE"));
    const QCommandLineOption form(QStringLiteral("form"), QStringLiteral("Device form: tablet (default) or phone."),
                                  QStringLiteral("tablet|phone"), QStringLiteral("tablet"));
    parser.addOption(config);
    parser.addOption(form);
    parser.process(app);

    Options options;
    options.configPath = parser.value(config);
    options.idiom = Device::idiomFromForm(parser.value(form));
    if (options.idiom == Device::Idiom::Unspecified) {
        std::fprintf(stderr, "brantell: --form must be tablet or phone, not \"%s\"\n",
                     qPrintable(parser.value(form)));
        std::exit(2);
    }
    return options;
}
} // namespace

int main(int argc, char *argv[])
{
    // Settings, state and caches under the user's home are the user's alone.
    ::umask(077);
    QApplication app(argc, argv);
    StartupWarmUp::begin();
    // A picture from the service must not claim more memory than a large real one.
    QImageReader::setAllocationLimit(ImageLoader::kAllocationLimitMB);
    ProcessLocale::useCNumbers();
    QApplication::setApplicationName(QStringLiteral("Brantell"));
    QApplication::setApplicationVersion(
        Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString());
    const Options options = parseOptions(app);

    Settings &settings = Settings::sharedSettings();
    if (!settings.loadDefault(options.configPath)) {
        std::fprintf(stderr,
                     "brantell: cannot read the deployment settings; give --config FILE or "
                     "BRANTELL_CONFIG, or write %s\n",
                     qPrintable(Settings::defaultPath()));
        return 1;
    }
    Device::currentDevice().setUserInterfaceIdiom(options.idiom);
    Fonts::loadApplicationFonts();
    AlertViewPresenter::install();
    registerScreens();

    TerminationSignalWatcher terminationSignals;
    VastAdSdk adSdk; // before the ad interface first takes the SDK handle
    VideoAdSdk::setSharedInstance(&adSdk);
    VelAppDelegate delegate;
    delegate.applicationDidFinishLaunchingWithOptions();
    return app.exec();
}
