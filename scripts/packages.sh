# SPDX-License-Identifier: GPL-3.0-or-later
# Package lists shared by the scripts (sourced, not run).
# xvfb: a test ends the program by taking its X server away during a run.
# dbus-x11, at-spi2-core: the session bus and the accessibility bus of a teacher's desktop,
# which the program then talks to on an X display, so that the tests see that machine.
# librsvg2-bin: the program's icon is drawn from its SVG picture at the sizes a title bar
# and a task switcher show.
# libxcb1-dev, libx11-dev: the toolkit speaks to the X display beside Qt (the dialogs' frames,
# the records Xlib keeps of its requests).
BUILD_PACKAGES=(g++ cmake ninja-build ccache pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
                qt6-tools-dev qt6-l10n-tools libzip-dev qt6-translations-l10n fonts-dejavu-core
                fonts-liberation scdoc xvfb dbus-x11 at-spi2-core librsvg2-bin libxcb1-dev libx11-dev)
DISPLAY_PACKAGES=(xvfb xauth x11-utils imagemagick xdotool)
PACKAGE_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream xvfb xdotool x11-utils)
BENCH_PACKAGES=(hyperfine time python3 bc zip fuse3 libfuse3-dev sshfs openssh-server openssh-client)
# Samba on the loopback and the FUSE SMB client, for the test on a real SMB share (bench/run-smb).
SMB_PACKAGES=(samba smbclient smbnetfs fuse3 python3)
# Real window managers, for the border icons and the guides' pictures with title bars.
WINDOW_MANAGER_PACKAGES=(xfwm4 weston xwayland x11-utils xdotool imagemagick)
