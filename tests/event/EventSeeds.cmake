# EVENT_SCRIPT_SEEDS: event scripts to start fuzzing from: the language's
# examples beside this file and every script folder of the data set but the
# UI script's and the equipment definitions' (missions, objectives, endings,
# computer players, as the data set grows).
set(EVENT_SCRIPT_SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds)
file(GLOB _script_dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/data/script/*)
foreach(_dir ${_script_dirs})
  get_filename_component(_name ${_dir} NAME)
  if(IS_DIRECTORY ${_dir} AND NOT _name STREQUAL "ui" AND NOT _name STREQUAL "option")
    list(APPEND EVENT_SCRIPT_SEEDS ${_dir})
  endif()
endforeach()
