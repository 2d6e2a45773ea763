qv_add_test_executable(shell_app_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SkinScrollBarModelTest.cpp
  LIBS qv_shell_app test_support Qt6::Gui Qt6::Widgets Qt6::Test)
