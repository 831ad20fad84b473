// Runs a test body in a child process.
#pragma once

#include <functional>
#include <string>

// Runs fn in a child process and hands back what it reports ("" for
// success). The X libraries keep allocations past their shutdown; in a child
// that ends with _exit they reach neither the leak checker nor other tests.
std::string InChild(const std::function<std::string()>& fn);
