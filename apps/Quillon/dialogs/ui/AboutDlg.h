// CAboutDlg: the designer's version and the primary server's version, location, operating system and,
// on an Alt+click of the location, its service endpoints.
#pragma once

#include <functional>

#include "dialogs/ui/QuillonBaseDlg.h"

class QLabel;
class QPushButton;

// The texts are filled at construction from the application's primary connection; without one the
// server's fields stay empty and nothing is reported (failures are logged).
class CAboutDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_CLIENT_VERSION = 1413;
    static constexpr int IDC_BUILD_DATE = 1414;
    static constexpr int IDC_SERVER_VERSION = 1415;
    static constexpr int IDC_SERVER_LOCATION = 1416;
    static constexpr int IDC_SERVER_OS = 1417;
    static constexpr int IDC_NOTICE = 2006;

    explicit CAboutDlg(QWidget* parent = nullptr);

    kestrel::WideString clientVersion;
    kestrel::WideString buildDate;
    kestrel::WideString serverVersion;
    kestrel::WideString serverLocation;
    kestrel::WideString serverOS;
    kestrel::WideString noticeText;
    kestrel::WideString locatorEndpoint;
    kestrel::WideString xmldbEndpoint;
    kestrel::WideString runnerEndpoint;
    kestrel::WideString fileEndpoint;

    // The click on the location: with Alt the endpoints, else the server's home page command.
    void OnServerLocation(bool altDown);
    // What a plain click runs (the application's "Server Home Page" command); tests replace it.
    static void SetHomePageCommand(std::function<void()> command);

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillFromPrimary();
    QLabel* addValue(int id, int y, const QString& label);

    QLabel* m_location = nullptr;
};
