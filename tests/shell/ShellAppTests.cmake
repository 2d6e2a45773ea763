qv_add_test_executable(shell_app_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/InstallTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkinScrollBarModelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkinScrollBarTest.cpp
  LIBS qv_shell_app test_support Qt6::Gui Qt6::Widgets Qt6::Test)
target_compile_definitions(shell_app_tests PRIVATE
  QV_CMAKE_COMMAND="${CMAKE_COMMAND}" QV_BUILD_DIR="${PROJECT_BINARY_DIR}"
  QV_INSTALL_PREFIX="${CMAKE_INSTALL_PREFIX}" QV_UDEV_RULES_DIR="${QV_UDEV_RULES_DIR}")
# Staged from what the build made; only the build's own files are needed.
add_dependencies(shell_app_tests qv_runtime_files)
