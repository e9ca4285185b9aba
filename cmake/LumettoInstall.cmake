# Where installation puts things. Our shared libraries sit in a private folder
# (lib/<triplet>/lumetto) that the loader does not search; every installed
# program and plugin finds them through a run path relative to its own file
# ($ORIGIN), so an unpacked or relocated tree works as well as /usr.
set(LUMETTO_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/lumetto)

# The system's GStreamer plugin folder, taken relative to GStreamer's own
# prefix and put under ours: with the prefix /usr the plugins land where
# GStreamer looks without GST_PLUGIN_PATH.
set(LUMETTO_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/gstreamer-1.0)
if(GSTREAMER_FOUND)
  pkg_get_variable(gst_pluginsdir gstreamer-1.0 pluginsdir)
  pkg_get_variable(gst_prefix gstreamer-1.0 prefix)
  if(gst_pluginsdir AND gst_prefix)
    file(RELATIVE_PATH LUMETTO_INSTALL_PLUGINDIR ${gst_prefix} ${gst_pluginsdir})
  endif()
endif()

# The systemd user units' folder, the same way.
set(LUMETTO_INSTALL_USERUNITDIR lib/systemd/user)

file(RELATIVE_PATH lumetto_lib_from_bin ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${LUMETTO_INSTALL_LIBDIR})
file(RELATIVE_PATH lumetto_lib_from_plugins ${CMAKE_INSTALL_PREFIX}/${LUMETTO_INSTALL_PLUGINDIR}
     ${CMAKE_INSTALL_PREFIX}/${LUMETTO_INSTALL_LIBDIR})
# Programs are the common case: an install(TARGETS program) needs nothing more.
set(CMAKE_INSTALL_RPATH "$ORIGIN/${lumetto_lib_from_bin}")

# A shared library of ours, into the private folder; it finds its siblings there.
function(lumetto_install_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${LUMETTO_INSTALL_LIBDIR} NAMELINK_SKIP)
endfunction()

# A GStreamer plugin module, into the system's plugin folder.
function(lumetto_install_plugin target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${lumetto_lib_from_plugins}")
  install(TARGETS ${target} LIBRARY DESTINATION ${LUMETTO_INSTALL_PLUGINDIR})
endfunction()
