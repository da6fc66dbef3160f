// SPDX-License-Identifier: GPL-2.0
/*
 * The camera's GPIO control device, /dev/gpioctrl, on top of real GPIO lines
 * (in the test VM: the lines of a gpio-sim chip). It speaks the board maker's
 * requests that GPIOLib and IOCtrlLib issue:
 *
 *   0x400CF804 set pin            {int32 group, pin, value}
 *   0x800CF805 get pin            {int32 group, pin, value out}
 *   0x4004F801 set system LED     int32 value
 *   0x8004F802 get system LED     int32 value out
 *   0x8004F803 get default status int32 value out
 *
 * The board's signals are lines base+0 .. base+6 of the chip (legacy GPIO
 * numbers; `base` is a module parameter): inputs follow the far side of the
 * line, outputs drive it. A (group, pin) that the board does not wire gives
 * EINVAL, a set on an input EPERM.
 */
#include <linux/fs.h>
#include <linux/gpio.h>
#include <linux/miscdevice.h>
#include <linux/module.h>
#include <linux/mutex.h>
#include <linux/uaccess.h>

static int base = -1;
module_param(base, int, 0444);
MODULE_PARM_DESC(base, "legacy number of the first GPIO line of the board");

struct gpioctrl_pin {
	s32 group, pin, value;
};

#define GPIOCTRL_SET_SYSLED  0x4004F801u
#define GPIOCTRL_GET_SYSLED  0x8004F802u
#define GPIOCTRL_GET_DEFAULT 0x8004F803u
#define GPIOCTRL_SET_PIN     0x400CF804u
#define GPIOCTRL_GET_PIN     0x800CF805u

enum { IN, OUT };
static const struct {
	s32 group, pin;
	int dir;
	const char *name;
} lines[] = {
	{ 0, 29, IN, "button" },         /* line 0 */
	{ 1, 8, IN, "digital-input" },   /* line 1 */
	{ 1, 5, IN, "model-select" },    /* line 2 */
	{ 1, 7, IN, "input-1-7" },       /* line 3 */
	{ 1, 6, OUT, "output-1-6" },     /* line 4 */
	{ -1, -1, OUT, "system-led" },   /* line 5 */
	{ -1, -1, IN, "default-status" } /* line 6 */
};
#define LINE_SYSLED 5
#define LINE_DEFAULT 6

static DEFINE_MUTEX(lock);

static int line_of(s32 group, s32 pin)
{
	int i;

	for (i = 0; i < ARRAY_SIZE(lines); i++)
		if (lines[i].group == group && lines[i].pin == pin)
			return i;
	return -1;
}

static long gpioctrl_ioctl(struct file *f, unsigned int cmd, unsigned long arg)
{
	void __user *p = (void __user *)arg;
	struct gpioctrl_pin req;
	s32 v;
	int line;
	long rc = 0;

	mutex_lock(&lock);
	switch (cmd) {
	case GPIOCTRL_SET_PIN:
	case GPIOCTRL_GET_PIN:
		if (copy_from_user(&req, p, sizeof(req))) {
			rc = -EFAULT;
			break;
		}
		line = line_of(req.group, req.pin);
		if (line < 0) {
			rc = -EINVAL;
			break;
		}
		if (cmd == GPIOCTRL_SET_PIN) {
			if (lines[line].dir != OUT)
				rc = -EPERM;
			else
				gpio_set_value_cansleep(base + line, req.value != 0);
			break;
		}
		req.value = gpio_get_value_cansleep(base + line);
		if (copy_to_user(p, &req, sizeof(req)))
			rc = -EFAULT;
		break;
	case GPIOCTRL_SET_SYSLED:
		if (get_user(v, (s32 __user *)p)) {
			rc = -EFAULT;
			break;
		}
		gpio_set_value_cansleep(base + LINE_SYSLED, v != 0);
		break;
	case GPIOCTRL_GET_SYSLED:
	case GPIOCTRL_GET_DEFAULT:
		v = gpio_get_value_cansleep(base + (cmd == GPIOCTRL_GET_SYSLED ? LINE_SYSLED : LINE_DEFAULT));
		if (put_user(v, (s32 __user *)p))
			rc = -EFAULT;
		break;
	default:
		rc = -ENOTTY;
	}
	mutex_unlock(&lock);
	return rc;
}

static const struct file_operations gpioctrl_fops = {
	.owner = THIS_MODULE,
	.unlocked_ioctl = gpioctrl_ioctl,
	.compat_ioctl = gpioctrl_ioctl,
};

static struct miscdevice gpioctrl_dev = {
	.minor = MISC_DYNAMIC_MINOR,
	.name = "gpioctrl",
	.fops = &gpioctrl_fops,
	.mode = 0666,
};

static void release_lines(int n)
{
	while (n-- > 0)
		gpio_free(base + n);
}

static int __init gpioctrl_init(void)
{
	int i, rc;

	if (base < 0)
		return -EINVAL;
	for (i = 0; i < ARRAY_SIZE(lines); i++) {
		rc = gpio_request_one(base + i, lines[i].dir == OUT ? GPIOF_OUT_INIT_LOW : GPIOF_IN,
				      lines[i].name);
		if (rc) {
			release_lines(i);
			return rc;
		}
	}
	rc = misc_register(&gpioctrl_dev);
	if (rc)
		release_lines(ARRAY_SIZE(lines));
	return rc;
}

static void __exit gpioctrl_exit(void)
{
	misc_deregister(&gpioctrl_dev);
	release_lines(ARRAY_SIZE(lines));
}

module_init(gpioctrl_init);
module_exit(gpioctrl_exit);
MODULE_DESCRIPTION("Camera GPIO control device on GPIO lines");
MODULE_LICENSE("GPL");
