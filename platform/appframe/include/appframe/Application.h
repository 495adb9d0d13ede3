// appframe::Application: the application object: the command line and start and shut-down in steps.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QStringList>

namespace appframe {

// The one application object of a program (or of a test, which may make and destroy several in
// turn). The QApplication is made before it and outlives it.
class Application : public QObject {
    Q_OBJECT

public:
    // arguments: the program's command line, the program's own name first.
    explicit Application(QStringList arguments, QObject* parent = nullptr);
    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application object, or null.
    static Application* instance();

    const QStringList& arguments() const { return m_arguments; }

private:
    QStringList m_arguments;
};

}  // namespace appframe
