#pragma once
// A shared library opened at its first use (dlopen) instead of at the program's start: a start that
// never needs it neither maps it nor binds its symbols (the spreadsheet export's libxlsxwriter, the
// trash's GIO). Its functions are found by name and typed by the library's own header:
//
//     static LateLibrary gio("libgio-2.0.so.0");
//     decltype(&::g_file_trash) trash = nullptr;
//     if (gio.find("g_file_trash", trash)) ...
//
// so a call through them is checked by the compiler as a direct call is. Opened once per run and
// never closed; safe to use from several threads.

#include <QString>

#include <mutex>

class LateLibrary
{
public:
    // soname: the library's name as the dynamic loader looks it up ("libxlsxwriter.so.4").
    explicit LateLibrary(const char *soname);
    LateLibrary(const LateLibrary &) = delete;
    LateLibrary &operator=(const LateLibrary &) = delete;

    // Opens the library the first time (later calls give the first answer). False with the French
    // reason when it cannot be opened.
    bool open(QString *reason = nullptr);

    // Sets f to the function `name` of the library (or of a library it depends on), opening it
    // first. False (f left null) with the French reason when the library or the function is missing.
    template <typename Function> bool find(const char *name, Function &f, QString *reason = nullptr)
    {
        f = reinterpret_cast<Function>(symbol(name, reason));
        return f != nullptr;
    }

    const char *soname() const { return m_soname; }

private:
    void *symbol(const char *name, QString *reason);

    const char *m_soname;
    std::once_flag m_once;
    void *m_handle = nullptr;
    QString m_error;
};
