#include "app/program.h"

ConnectionState& LazyConnectionState::state()
{
    if (!m_state)
        m_state = std::make_unique<QtConnectionState>();
    return *m_state;
}

Program::Program()
    : m_backend(IniSettingsBackend::defaultFilePath()),
      m_settings(m_backend, m_random), m_context{m_state,      m_dialogs, m_clipboard, m_transfer,
                                                 m_connection, m_desktop, m_settings,  m_random},
      m_form(m_context), m_controller(m_context, m_form, m_files)
{
    m_form.setAutostart(m_files, AutostartPlaces::forCurrentUser());
}

Program::~Program() = default;

void Program::Start(const QString& commandLine)
{
    m_controller.Startup(commandLine);
}
