# The toolkit (wxWidgets), found once: its compile flags are the same for
# every part, and the libraries of each further set of components a part
# links come from one wx-config run. Another find_package(wxWidgets) runs
# wx-config a dozen times (about three CPU seconds of each configure).
find_package(wxWidgets 3.2 REQUIRED COMPONENTS propgrid aui core base)

# Sets VAR to the link flags of the toolkit COMPONENTS (as wxWidgets_LIBRARIES).
function(tarvenor_wx_libraries var)
  list(JOIN ARGN "," components)
  execute_process(COMMAND sh ${wxWidgets_CONFIG_EXECUTABLE} ${wxWidgets_SELECT_OPTIONS} --libs ${components}
    OUTPUT_VARIABLE libraries RESULT_VARIABLE result ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "wx-config --libs ${components} failed")
  endif()
  separate_arguments(libraries UNIX_COMMAND "${libraries}")
  set(${var} ${libraries} PARENT_SCOPE)
endfunction()
