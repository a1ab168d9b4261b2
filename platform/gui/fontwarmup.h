#pragma once
// Loads the desktop's font configuration on a thread of its own while the application object and the
// window's non-text parts are set up. Reading fontconfig's configuration files costs several milliseconds
// and every text measurement of the window waits for it; started first thing in main(), it runs while the
// display connection is made.

#include <thread>

class FontWarmup
{
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // Waits until the configuration is loaded. Call before the first text is measured, so that the font
    // database does not load the configuration a second time alongside.
    void Wait();

private:
    std::thread m_thread;
};
