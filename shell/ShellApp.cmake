# The application around the shell's message handling: the main window, its
# splitter and skinned scroll bars, start-up and the executable.
add_library(qv_shell_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CustomSplitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkinScrollBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkinScrollBarModel.cpp
)
target_include_directories(qv_shell_app PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(qv_shell_app PUBLIC controls core platform PRIVATE Qt6::Core Qt6::Widgets)
