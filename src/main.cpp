// brantell [--config FILE | --demo] [--form tablet|phone]
// Loads the deployment settings (--config, else BRANTELL_CONFIG, else the XDG config dir; with
// --demo those of a demo service started for this run), sets the interface idiom from the form
// and hands over to the application delegate. A second start with the same settings brings the
// running window forward and ends.
#include "DesktopIntegration.h"
#include "app/DemoServiceProcess.h"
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
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>

#include <cstdio>
#include <sys/stat.h>

namespace {
struct Options {
    QString configPath;
    bool demo = false;
    Device::Idiom idiom = Device::Idiom::Tablet;
    bool formGiven = false;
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
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Start the installed demo service on this machine and use it."));
    const QCommandLineOption form(QStringLiteral("form"), QStringLiteral("Device form: tablet (default) or phone."),
                                  QStringLiteral("tablet|phone"), QStringLiteral("tablet"));
    parser.addOption(config);
    parser.addOption(demo);
    parser.addOption(form);
    parser.process(app);

    Options options;
    options.configPath = parser.value(config);
    options.demo = parser.isSet(demo);
    options.idiom = Device::idiomFromForm(parser.value(form));
    options.formGiven = parser.isSet(form);
    if (options.idiom == Device::Idiom::Unspecified) {
        std::fprintf(stderr, "brantell: --form must be tablet or phone, not \"%s\"\n",
                     qPrintable(parser.value(form)));
        std::exit(2);
    }
    if (options.demo && !options.configPath.isEmpty()) {
        std::fprintf(stderr, "brantell: --demo brings its own settings; leave out --config\n");
        std::exit(2);
    }
    return options;
}

// A first start without settings: what to write where, on the terminal and, when there is a
// screen for it, in a dialog (a start from the launcher has no terminal to read).
void tellAboutMissingSettings()
{
    const QString text =
        QStringLiteral("Brantell has no deployment settings yet: the addresses and keys of the recipe "
                       "service it talks to.\n\nWrite them to\n    %1\n(or name a file with --config FILE "
                       "or BRANTELL_CONFIG). It is an INI file with these sections and keys:\n\n%2\n"
                       "To try Brantell without a service, start it with --demo (the demo service "
                       "comes with the package brantell-demo).")
            .arg(Settings::defaultPath(), Settings::keysBySection());
    std::fprintf(stderr, "brantell: %s\n", qPrintable(text));
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::information(nullptr, QStringLiteral("Brantell"), text);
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
    DesktopIntegration::identifyApplication();
    const Options options = parseOptions(app);

    Settings &settings = Settings::sharedSettings();
    if (!options.demo && !settings.loadDefault(options.configPath)) {
        if (options.configPath.isEmpty() && qEnvironmentVariableIsEmpty("BRANTELL_CONFIG")) {
            tellAboutMissingSettings();
            return 1;
        }
        std::fprintf(stderr,
                     "brantell: cannot read the deployment settings; give --config FILE or "
                     "BRANTELL_CONFIG, or write %s\n",
                     qPrintable(Settings::defaultPath()));
        return 1;
    }

    DesktopIntegration desktop(options.demo ? QStringLiteral("demo") : QFileInfo(settings.path()).absoluteFilePath());
    if (!desktop.becomeTheInstance()) {
        std::fprintf(stderr, "brantell: already running with these settings; its window was brought forward\n");
        if (options.formGiven)
            std::fprintf(stderr, "brantell: --form is ignored: the running window keeps its form\n");
        return 0;
    }

    DemoServiceProcess demoService;
    if (options.demo) {
        QString error;
        if (!demoService.start(&error) || !settings.load(demoService.settingsPath())) {
            std::fprintf(stderr, "brantell: --demo: %s\n",
                         qPrintable(error.isEmpty() ? QStringLiteral("its settings cannot be read") : error));
            return 1;
        }
        std::fprintf(stderr, "brantell: demo service %s at %s (request log: %s)\n", qPrintable(demoService.program()),
                     qPrintable(demoService.baseUrl()), qPrintable(demoService.requestLogPath()));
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
    desktop.startMediaControls();
    return app.exec();
}
