# Sources are collected per folder, so adding a class means adding its two files.
function(zaltor_sources out)
    set(all)
    foreach(dir IN LISTS ARGN)
        file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
        list(APPEND all ${found})
    endforeach()
    if(NOT all)
        set(all ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    set(${out} ${all} PARENT_SCOPE)
endfunction()

# A shared library of the program folder.
function(zaltor_shared_library name)
    set_target_properties(${name} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${ZALTOR_BIN_DIR}
        BUILD_WITH_INSTALL_RPATH ON
        INSTALL_RPATH "\$ORIGIN")
    install(TARGETS ${name} LIBRARY DESTINATION ${ZALTOR_INSTALL_DIR})
endfunction()

# A location plug-in: a loadable module without prefix in plugins/, with its registration file.
function(zaltor_plugin_module name class)
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY ${ZALTOR_PLUGIN_DIR}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        BUILD_WITH_INSTALL_RPATH ON
        INSTALL_RPATH "\$ORIGIN/..")
    file(WRITE ${ZALTOR_PLUGIN_DIR}/${name}.zlr "${class}")
    install(TARGETS ${name} LIBRARY DESTINATION ${ZALTOR_INSTALL_DIR}/plugins)
    install(FILES ${ZALTOR_PLUGIN_DIR}/${name}.zlr DESTINATION ${ZALTOR_INSTALL_DIR}/plugins)
endfunction()
