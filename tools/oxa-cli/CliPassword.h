#pragma once
// Where the password comes from: a file, the environment, or a prompt on the
// terminal. Never the command line, where other users could read it.
#include <string>

// Reads the password; false with a one-line reason.
bool CliReadPassword(const std::string& passwordFile, std::string& password, std::string& error);
