#include "CliCommand.h"

const std::vector<CliCommand>& CliCommands() {
  static const std::vector<CliCommand> table = {
      {"get", "get SID...                      print each parameter's value", true, &CliGet},
      {"set", "set SID HEXBYTES|--byte N|--float F   change a parameter, print the echo", true, &CliSet},
      {"watch", "watch [--count N]               print every value change", true, &CliWatch},
      {"interface", "interface                       write the interface description", true, &CliInterface},
      {"info", "info                            server version, date, type and product", true, &CliInfo},
  };
  return table;
}
