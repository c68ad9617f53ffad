// The window program: builds the application and its main window and hands over.
#include "app_icons.h"
#include "app_style.h"
#include "brimwick_application.h"
#include "brimwick_main.h"
#include "debug_log.h"
#include "shfolders.h"
#include "validation_run.h"
#include "vcl_controls.h"

#include <cstdlib>

// Brings the program up in dependency order, the application object before anything that draws,
// and returns the event loop's result as the exit code.
int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    StartDebugLog();
    app.setWindowIcon(ApplicationIcon());
    // Declared before the window, so it is destroyed after it: locals go in reverse order.
    XercesSession parser;
    ApplyAppStyle(app, AppStyleName);
    TBrimwickFrmMain BrimwickFrmMain(QCoreApplication::arguments().mid(1),
        QString::fromStdString(SchemasPathFor(CommonDocumentsFolder())),
        ValidationTuningFrom(std::getenv("BRIMWICK_PART_BYTES"),
            std::getenv("BRIMWICK_PARSER_MEMORY_LIMIT"), std::getenv("BRIMWICK_HELD_BYTES")));
    BrimwickFrmMain.show();
    return app.exec();
}
