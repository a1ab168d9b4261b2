#include "platform/gui/fontwarmup.h"

#include <fontconfig/fontconfig.h>

FontWarmup::FontWarmup()
{
    try {
        // FcInit loads the configuration and the font caches once per process; the font database's own
        // call to it then finds them ready.
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the font database loads the configuration itself when first needed.
    }
}

FontWarmup::~FontWarmup()
{
    Wait();
}

void FontWarmup::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
