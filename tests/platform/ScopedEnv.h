// Sets or clears one environment variable for the life of the object.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class TScopedEnv {
public:
    TScopedEnv(const char* name, const char* value) : name_(name) {
        // The earlier value is copied into a string, because a later setenv may overwrite the
        // storage getenv pointed to; an unset variable leaves old_ empty, so the destructor unsets
        // it again.
        if (const char* old = std::getenv(name))
            old_ = old;
        // A null value unsets the variable instead of setting it.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~TScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    // Copies are deleted because each copy would restore the variable again when it is destroyed.
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};
