#include "app_style.h"
#include "brimwick_application.h"
#include "brimwick_main.h"
#include "xerces_session.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    XercesSession parser;
    ApplyAppStyle(app, AppStyleName);
    TBrimwickFrmMain BrimwickFrmMain;
    BrimwickFrmMain.show();
    return app.exec();
}
