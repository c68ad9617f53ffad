// The XML parser's process-wide set-up, held for the life of one object.
#pragma once

// Initialises the XML parser for the life of the object; create one in main() before any
// validation, on the main thread. Validations report the parser as unavailable without one.
class XercesSession
{
public:
    XercesSession();
    ~XercesSession();
    XercesSession(const XercesSession &) = delete;
    XercesSession &operator=(const XercesSession &) = delete;

    // True while a session has initialised the parser.
    static bool Active();

private:
    bool FOk = false;
};
