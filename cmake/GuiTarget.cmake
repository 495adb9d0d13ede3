# What every GUI target shares, given by one call: vlt_gui_target(<target>) after the target's
# add_library or add_executable. The target links Qt Widgets, has moc run on its sources, and reuses
# the one precompiled header of the Qt headers that the GUI uses (the target vltQtPch of
# platform/appframe, platform/appframe/src/QtPch.h), so that Qt's heavy headers are parsed once per
# build instead of once per source. Sources still include the single Qt classes they use.
#
# Reusing a precompiled header needs the compile flags it was made with: every target of the tree
# gets the same ones (the sanitizers, the build type and vlt_warnings are set for the whole tree), and
# GCC refuses a header made with other flags (-Winvalid-pch, an error under -Werror), so a target
# that differs is caught at once. ccache caches the units that use the header only with the sloppiness
# that the presets set (pch_defines, time_macros).
function(vlt_gui_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE Qt6::Widgets vlt_warnings)
  target_precompile_headers(${target} REUSE_FROM vltQtPch)
endfunction()
