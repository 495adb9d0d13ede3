// appframe::Application: the application object.
#include "appframe/Application.h"

namespace appframe {

namespace {
Application* g_application = nullptr;
}

Application::Application(QStringList arguments, QObject* parent) : QObject(parent), m_arguments(std::move(arguments)) {
    g_application = this;
}

Application::~Application() {
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::instance() { return g_application; }

}  // namespace appframe
