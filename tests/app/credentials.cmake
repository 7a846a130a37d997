# Credential store against a real Secret Service: a private session bus with
# an unlocked GNOME Keyring in a throw-away HOME, and a run with no service.
find_program(DBUS_RUN_SESSION dbus-run-session)
find_program(GNOME_KEYRING_DAEMON gnome-keyring-daemon)
add_executable(app_keyring_tests ${CMAKE_CURRENT_SOURCE_DIR}/keyring_credentials.cpp)
target_link_libraries(app_keyring_tests PRIVATE oxa_app GTest::gtest GTest::gtest_main Threads::Threads)
target_include_directories(app_keyring_tests PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_compile_options(app_keyring_tests PRIVATE ${OXA_WARNINGS})
if(DBUS_RUN_SESSION AND GNOME_KEYRING_DAEMON)
  add_test(NAME app_keyring_secret_service
    COMMAND sh -c "HOME=$(mktemp -d) ${DBUS_RUN_SESSION} -- sh -c 'echo -n pw | ${GNOME_KEYRING_DAEMON} --unlock --components=secrets >/dev/null; $<TARGET_FILE:app_keyring_tests> --gtest_filter=KeyringStore.*'")
  set_tests_properties(app_keyring_secret_service PROPERTIES LABELS "app;keyring" TIMEOUT 120)
endif()
add_test(NAME app_keyring_no_service
  COMMAND ${CMAKE_COMMAND} -E env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/oxa-no-bus
          $<TARGET_FILE:app_keyring_tests> --gtest_filter=NoSecretService.*)
set_tests_properties(app_keyring_no_service PROPERTIES LABELS "app;keyring" TIMEOUT 60)
